// XErrorTrap: one process-wide handler, installed while any trap lives.
#include "gui/x_error_trap.h"

#include <mutex>

namespace {

std::recursive_mutex trapMutex;  // editors on several host threads take turns
Display* trappedDisplay = nullptr;
int trappedErrors = 0;
int depth = 0;
XErrorHandler previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* event) {
    if (display == trappedDisplay) {
        ++trappedErrors;
        return 0;
    }
    // Another connection's error (the host's own): its handler decides.
    return previousHandler ? previousHandler(display, event) : 0;
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display(display) {
    trapMutex.lock();
    if (depth++ == 0) {
        trappedDisplay = display;
        trappedErrors = 0;
        previousHandler = XSetErrorHandler(onXError);
    }
}

XErrorTrap::~XErrorTrap() {
    if (display) XSync(display, False);
    if (--depth == 0) {
        XSetErrorHandler(previousHandler);
        trappedDisplay = nullptr;
        previousHandler = nullptr;
    }
    trapMutex.unlock();
}

bool XErrorTrap::failed() {
    if (display) XSync(display, False);
    return trappedErrors > 0;
}
