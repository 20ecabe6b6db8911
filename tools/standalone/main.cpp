// orbisto-standalone: loads a VST 2.4 plug-in as a host does, opens its editor
// in a window of its own and plays the demo loop, or live audio from a JACK
// server, through it in real time.
#include <poll.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "tools/render/param_resolver.h"
#include "tools/render/plugin_setup.h"
#include "tools/standalone/demo_loop_player.h"
#include "tools/standalone/editor_window.h"
#include "tools/standalone/jack_backend.h"
#include "tools/standalone/standalone_options.h"
#include "tools/vsthost/default_plugin.h"
#include "tools/vsthost/vst_host.h"

using namespace standalone;

namespace {

// Rate, block size and tempo for the demo loop player when JACK is not used.
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr double kTempo = 120.0;
constexpr auto kIdlePeriod = std::chrono::milliseconds(33);  // about 30 Hz, as hosts idle

// Set only by onSignal and polled by runWindow on each pass of its loop.
volatile std::sig_atomic_t interrupted = 0;

void onSignal(int) { interrupted = 1; }

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "orbisto-standalone: %s\n", message.c_str());
    return code;
}

// Editor idle at about 30 Hz until the window closes, a signal arrives, the
// audio stops by itself or, with a screenshot asked for, its time has come.
// Answers the exit code.
int runWindow(vsthost::Plugin& plugin, EditorWindow& window, const AudioBackend& audio,
              const Options& o) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Starting the idle deadline at start makes the first effEditIdle run immediately.
    Clock::time_point nextIdle = start;
    const bool screenshot = !o.screenshot.empty();
    const auto shotAt = start + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(o.after));
    for (;;) {
        if (interrupted || !window.pump()) return kExitOk;
        std::string lost;
        if (audio.lost(&lost)) return fail(kExitAudio, lost);
        const Clock::time_point now = Clock::now();
        if (now >= nextIdle) {
            plugin.dispatch(effEditIdle);
            nextIdle += kIdlePeriod;
            // After a stall longer than one period, missed ticks are skipped instead of run in a
            // burst. For example, after a 200 ms stall, nextIdle plus 33 ms is still in the past,
            // so the next idle is set 33 ms from now.
            if (nextIdle < now) nextIdle = now + kIdlePeriod;
        }
        if (screenshot && now >= shotAt) {
            // Two more passes put the latest drawing on the server first.
            plugin.dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            plugin.dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            std::string error;
            if (!window.saveScreenshot(o.screenshot, &error)) return fail(kExitOutput, error);
            return kExitOk;
        }
        // Sleeps until the earlier of the next idle and the screenshot time. poll returns early
        // when the window's connection has input. A past deadline is clamped to zero, and the
        // extra millisecond keeps poll from waking just before the deadline.
        Clock::time_point wake = nextIdle;
        if (screenshot && shotAt < wake) wake = shotAt;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now());
        pollfd p{window.connectionFd(), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(std::max<int64_t>(0, wait.count()) + 1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parseOptions(argc, argv, &o, &error)) return fail(kExitUsage, error);
    if (o.help) {
        std::fputs(usageText(), stdout);
        return kExitOk;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    std::unique_ptr<AudioBackend> audio;
    JackBackend* live = nullptr;
    // The JACK client is opened before the plug-in is loaded, so the host configuration gets the
    // server's rate and block size rather than the demo values.
    if (o.jack) {
        auto jack = std::make_unique<JackBackend>(o.live);
        if (!jack->open(&error)) return fail(kExitAudio, error);
        live = jack.get();
        audio = std::move(jack);
    } else {
        audio = std::make_unique<DemoLoopPlayer>(kRate, kBlock, kTempo);
    }
    vsthost::HostConfig config;
    config.sampleRate = audio->sampleRate();
    config.blockSize = audio->blockSize();
    // In mono the plug-in is told its second input is not connected, matching the single
    // registered JACK input.
    config.inputConnected[1] = !o.live.mono;
    config.recordRequests = false;  // the audio thread must not wait on the host's bookkeeping
    const std::string path =
        o.plugin.empty() ? vsthost::defaultPluginPath(ORBISTO_BUILT_PLUGIN, ORBISTO_BUILD_FOLDER) : o.plugin;
    auto plugin = vsthost::Plugin::load(path, &error, config);
    if (!plugin) return fail(kExitPlugin, error);
    if (!(plugin->effect()->flags & effFlagsHasEditor))
        return fail(kExitPlugin, "the plug-in " + path + " has no editor to show");

    plugin->start(audio->sampleRate(), audio->blockSize());
    if (!o.program.empty() && !render::selectProgram(plugin.get(), o.program, &error))
        return fail(kExitUsage, error);
    if (!render::applyAssignments(plugin.get(), o.sets, "orbisto-standalone", &error))
        return fail(kExitUsage, error);

    // effEditGetRect writes a pointer into rect; a null pointer or a size that is not positive
    // ends the program.
    ERect* rect = nullptr;
    plugin->dispatch(effEditGetRect, 0, 0, &rect);
    const int width = rect ? rect->right - rect->left : 0;
    const int height = rect ? rect->bottom - rect->top : 0;
    if (width <= 0 || height <= 0) return fail(kExitPlugin, "the plug-in's editor has no size");

    EditorWindow window;
    if (!window.open(width, height, plugin->effectName(), &error)) return fail(kExitDisplay, error);
    // The editor is opened on the window's native handle; a result of 0 is taken as failure.
    if (plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window.window())) == 0)
        return fail(kExitDisplay, "the plug-in could not open its editor");
    // On failure the audio is stopped and the editor closed before the plug-in is released on
    // return.
    if (!audio->start(plugin.get(), &error)) {
        audio->stop();
        plugin->dispatch(effEditClose);
        return fail(o.jack ? kExitAudio : kExitPlugin, error);
    }
    if (live) {
        // Uses the name and values the server actually gave, which can differ from what was asked
        // for.
        std::printf("orbisto-standalone: live on JACK as \"%s\", %.0f Hz, %d frames a block\n",
                    live->clientName().c_str(), live->sampleRate(), live->blockSize());
        std::fflush(stdout);
    }

    const int code = runWindow(*plugin, window, *audio, o);

    // In this order: no audio, no editor, no effect, then the library goes.
    audio->stop();
    // Read after stop, so no audio callback can still add to the count.
    if (audio->midiDropped() > 0)
        std::fprintf(stderr,
                     "orbisto-standalone: warning: %lld MIDI events did not fit into their block\n",
                     static_cast<long long>(audio->midiDropped()));
    // The editor closes first, then processing stops and the effect is switched off before close
    // and unloading.
    plugin->dispatch(effEditClose);
    plugin->dispatch(effStopProcess);
    plugin->dispatch(effMainsChanged, 0, 0);
    plugin->close();
    plugin.reset();
    return code;
}
