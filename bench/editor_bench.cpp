// What an instance costs a host through the built Orbisto.so: creating,
// opening and resuming one (time and heap per instance, beyond what instances
// share), and, with its editor open in an X window, one tick of the pan
// display with its redraw (the host's idle call that finds the display's 24 ms
// timer due) and the CPU share of servicing the editor at 30 idle calls per
// second while audio runs and the display animates. Targets: under 50 µs and 100 KB per instance, under
// 1 ms a tick, under 1 % of one core for idle.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/editor/xvfb_server.h"
#include "tools/vsthost/vst_host.h"

// Xlib's macros come after the other headers.
#include <X11/Xlib.h>

namespace {

constexpr int kInstances = 32;
constexpr int32_t kBlock = 512;

intptr_t quietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

long long heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
}

double threadCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

using Entry = AEffect* (*)(audioMasterCallback);

// Instances made the way hosts make them: the entry point, effOpen, resume.
void BM_Instance_CreateOpenResume(benchmark::State& state) {
    void* library = dlopen(ORBISTO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    auto entry = library ? reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain")) : nullptr;
    if (!entry) {
        state.SkipWithError("cannot load Orbisto.so");
        return;
    }
    auto make = [entry] {
        AEffect* e = entry(quietHost);
        e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        return e;
    };
    // One instance lives throughout, as in a host's session: what all
    // instances share is paid by it, not by the ones measured.
    AEffect* anchor = make();
    ERect* rect = nullptr;
    anchor->dispatcher(anchor, effEditGetRect, 0, 0, &rect, 0.0f);
    if (!rect || rect->right - rect->left != 500 || rect->bottom - rect->top != 349) {
        state.SkipWithError("effEditGetRect does not answer 500 x 349 before open");
        return;
    }
    std::vector<AEffect*> made;
    made.reserve(kInstances);
    double heapPerInstance = 0.0;
    double seconds = 0.0;
    int64_t madeCount = 0;
    for (auto _ : state) {
        const long long before = heapInUse();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kInstances; ++i) made.push_back(make());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        madeCount += kInstances;
        state.PauseTiming();
        heapPerInstance = static_cast<double>(heapInUse() - before) / kInstances;
        for (AEffect* e : made) e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
        made.clear();
        state.ResumeTiming();
    }
    anchor->dispatcher(anchor, effClose, 0, 0, nullptr, 0.0f);
    state.SetItemsProcessed(state.iterations() * kInstances);
    state.counters["us_per_instance"] = 1e6 * seconds / static_cast<double>(madeCount);
    state.counters["kb_per_instance"] = heapPerInstance / 1024.0;
}

// An X server for the editor cases: the session's, or a private Xvfb.
const char* xDisplay() {
    static std::unique_ptr<XvfbServer> own;
    static std::string name = [] {
        const char* current = std::getenv("DISPLAY");
        if (current && *current) {
            if (Display* d = XOpenDisplay(current)) {
                XCloseDisplay(d);
                return std::string(current);
            }
        }
        own = std::make_unique<XvfbServer>();
        if (!own->start()) return std::string();
        setenv("DISPLAY", own->display().c_str(), 1);
        return own->display();
    }();
    return name.empty() ? nullptr : name.c_str();
}

// The plug-in with its editor open in a host window, and audio to feed it.
class OpenEditor {
public:
    bool open(std::string* error) {
        const char* name = xDisplay();
        if (!name) {
            *error = "no X server (Xvfb) for the editor";
            return false;
        }
        display = XOpenDisplay(name);
        if (!display) {
            *error = "cannot open the X display";
            return false;
        }
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 500, 349, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        vsthost::HostConfig config;
        config.recordRequests = false;
        plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, error, config);
        if (!plugin) return false;
        plugin->start(48000.0, kBlock);
        plugin->setParameter(8, 0.25f);  // audio triggers: the threshold marker and the count move too
        if (plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) != 1) {
            *error = "the editor did not open";
            return false;
        }
        for (int i = 0; i < 3; ++i) plugin->dispatch(effEditIdle);
        lastIdle = std::chrono::steady_clock::now();
        return true;
    }
    ~OpenEditor() {
        if (plugin) {
            plugin->dispatch(effEditClose);
            plugin->close();
        }
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }
    // The audio between two idle calls: `blocks` blocks of a loop whose level
    // changes from call to call, so the pan display has something to show.
    void audioBlocks(int blocks) {
        const float level = 0.05f + 0.9f * std::fabs(std::sin(0.7f * static_cast<float>(++round)));
        for (size_t i = 0; i < in[0].size(); ++i) {
            in[0][i] = (i % 100 < 50) ? level : -level;
            in[1][i] = 0.3f * in[0][i];
        }
        float* ins[] = {in[0].data(), in[1].data()};
        float* outs[] = {out[0].data(), out[1].data()};
        for (int b = 0; b < blocks; ++b) plugin->processReplacing(ins, outs, kBlock);
    }
    // Waits until `period` has passed since the previous idle call.
    void waitSinceLastIdle(std::chrono::microseconds period) {
        std::this_thread::sleep_until(lastIdle + period);
    }
    void idle() {
        plugin->dispatch(effEditIdle);
        lastIdle = std::chrono::steady_clock::now();
    }

    Display* display = nullptr;
    Window parent = 0;
    std::unique_ptr<vsthost::Plugin> plugin;
    std::vector<float> in[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::chrono::steady_clock::time_point lastIdle;
    int round = 0;
};

// One tick of the pan display and its redraw, as a host's idle call runs them
// once the display's timer is due: the effect's levels fetched, the cells
// worked out, the changed display painted over the panel and copied to the window.
void BM_Editor_PanDisplayTickAndRedraw(benchmark::State& state) {
    OpenEditor editor;
    std::string error;
    if (!editor.open(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        editor.audioBlocks(3);
        editor.waitSinceLastIdle(std::chrono::microseconds(25000));
        const auto start = std::chrono::steady_clock::now();
        editor.idle();
        XSync(editor.display, False);  // the copy to the window is part of the tick
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The host idles the editor 30 times a second while audio runs and the panel
// follows it (the pan display ticks at every call); the CPU time of those
// calls as a share of one core.
void BM_Editor_IdleAt30HzCpuShare(benchmark::State& state) {
    OpenEditor editor;
    std::string error;
    if (!editor.open(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double idleCpu = 0.0;
    int64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Between two idle calls (33 ms) about three blocks of audio pass.
        editor.audioBlocks(3);
        editor.plugin->setParameter(15, (calls % 2) ? 1.0f : 0.0f);  // automation to show
        editor.waitSinceLastIdle(std::chrono::microseconds(33333));
        state.ResumeTiming();
        const double start = threadCpuSeconds();
        editor.idle();
        idleCpu += threadCpuSeconds() - start;
        ++calls;
    }
    const double perCall = calls ? idleCpu / static_cast<double>(calls) : 0.0;
    state.counters["us_cpu_per_idle"] = perCall * 1e6;
    state.counters["cpu_percent_at_30Hz"] = perCall * 30.0 * 100.0;
}

}  // namespace

BENCHMARK(BM_Instance_CreateOpenResume)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Editor_PanDisplayTickAndRedraw)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(120);
BENCHMARK(BM_Editor_IdleAt30HzCpuShare)->Unit(benchmark::kMicrosecond)->Iterations(150);
