// The editor as hosts drive it, while audio runs on another thread: opened,
// idled at 5 ms and at 40 ms, closed; opened twice without a close; closed
// after the effect was suspended. Each close must leave the host's window empty.
#include <time.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tools/validate/rig.h"

// Xlib's macros (None, Bool, Status) must come after the other headers.
#include <X11/Xlib.h>

namespace validate {

namespace {

int xErrors = 0;
int countError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

// The host's side of the window system: a window to embed the editor in.
class HostWindow {
public:
    explicit HostWindow(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
        if (!display_) return;
        XSetErrorHandler(countError);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1000, 800, 0, 0, 0);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~HostWindow() {
        if (!display_) return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool ok() const { return display_ != nullptr; }
    void* handle() const { return reinterpret_cast<void*>(window_); }
    Display* display() const { return display_; }

    int children() {
        XSync(display_, False);
        Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, window_, &root, &parent, &list, &count)) return -1;
        if (list) XFree(list);
        return static_cast<int>(count);
    }

    // The host's idle loop: effEditIdle every `periodMs` for `totalMs`.
    void idle(Rig& rig, int periodMs, int totalMs) {
        for (int t = 0; t < totalMs; t += periodMs) {
            rig.dispatch(effEditIdle);
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
        }
    }

private:
    Display* display_;
    Window window_ = 0;
};

// The plug-in started, with audio running on a thread of its own, and a host
// window on the display; or why the check does not apply.
struct EditorRig {
    std::unique_ptr<Rig> rig;
    std::unique_ptr<HostWindow> host;
};

EditorRig prepare(const Context& context, Outcome* notRun) {
    EditorRig e;
    if (context.display.empty()) {
        *notRun = skip("no X display (set DISPLAY or pass --xvfb)");
        return e;
    }
    auto rig = loadRig(context, notRun);
    if (!rig) return e;
    if (!(rig->effect()->flags & effFlagsHasEditor)) {
        *notRun = skip("the plug-in has no editor");
        return e;
    }
    auto host = std::make_unique<HostWindow>(context.display);
    if (!host->ok()) {
        *notRun = skip("cannot open X display " + context.display);
        return e;
    }
    step("effEditGetRect before effEditOpen");
    ERect* rect = nullptr;
    if (rig->dispatch(effEditGetRect, 0, 0, &rect) && rect &&
        (rect->right <= rect->left || rect->bottom <= rect->top)) {
        *notRun = fail("effEditGetRect answers an empty rectangle");
        return e;
    }
    rig->start();
    rig->startAudioThread();
    e.rig = std::move(rig);
    e.host = std::move(host);
    return e;
}

Outcome leftBehind(HostWindow& host, const char* when) {
    const int left = host.children();
    if (left == 0) return pass();
    return fail("the editor leaves " + std::to_string(left) + " window(s) in the host's window " + when);
}

Outcome openIdleClose(const Context& context) {
    Outcome notRun;
    auto [rig, host] = prepare(context, &notRun);
    if (!rig) return notRun;
    for (int round = 0; round < 3; ++round) {
        const std::string n = " (round " + std::to_string(round + 1) + ")";
        step("effEditOpen" + n);
        // Hosts pass the Display in `value` or 0; a plug-in may rely on neither.
        rig->dispatch(effEditOpen, 0, round == 1 ? reinterpret_cast<intptr_t>(host->display()) : 0, host->handle());
        step("effEditIdle every 5 ms" + n);
        host->idle(*rig, 5, 250);
        step("effEditIdle every 40 ms" + n);
        host->idle(*rig, 40, 400);
        step("effEditClose" + n);
        rig->dispatch(effEditClose);
        Outcome o = leftBehind(*host, "after effEditClose");
        if (!passed(o)) return o;
    }
    std::string why;
    if (!rig->stopAudioThread(&why)) return fail(why);
    rig->stop();
    return pass();
}

Outcome openTwice(const Context& context) {
    Outcome notRun;
    auto [rig, host] = prepare(context, &notRun);
    if (!rig) return notRun;
    step("effEditOpen");
    rig->dispatch(effEditOpen, 0, 0, host->handle());
    host->idle(*rig, 20, 200);
    step("effEditOpen again without effEditClose");
    rig->dispatch(effEditOpen, 0, 0, host->handle());
    host->idle(*rig, 20, 200);
    step("effEditClose");
    rig->dispatch(effEditClose);
    Outcome o = leftBehind(*host, "after two opens and one close");
    std::string why;
    if (!rig->stopAudioThread(&why)) return fail(why);
    rig->stop();
    return o;
}

Outcome closeAfterSuspend(const Context& context) {
    Outcome notRun;
    auto [rig, host] = prepare(context, &notRun);
    if (!rig) return notRun;
    step("effEditOpen while audio runs");
    rig->dispatch(effEditOpen, 0, 0, host->handle());
    host->idle(*rig, 20, 200);
    std::string why;
    if (!rig->stopAudioThread(&why)) return fail(why);
    rig->stop();
    step("effEditIdle after suspend");
    host->idle(*rig, 20, 100);
    step("effEditClose after suspend");
    rig->dispatch(effEditClose);
    Outcome o = leftBehind(*host, "after effEditClose");
    step("effClose");
    rig->plugin().close();
    return o;
}

}  // namespace

void addEditorChecks(std::vector<Check>& checks) {
    checks.push_back({"editor/open-idle-close-while-audio-runs", openIdleClose});
    checks.push_back({"editor/open-twice-without-close", openTwice});
    checks.push_back({"editor/close-after-suspend", closeAfterSuspend});
}

}  // namespace validate
