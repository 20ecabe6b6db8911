// XErrorTrap: while one is alive, X errors on its Display are counted instead
// of reaching Xlib's default handler, which would end the host's process (a
// stale parent window, or a host destroying its window under us).
#pragma once

#include <X11/Xlib.h>

class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    // Waits for the server's answers to our requests, then restores the handler.
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server's answers so far; true when any was an error.
    bool failed();

private:
    Display* display;
};
