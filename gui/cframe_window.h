// CFrameWindow: the X11 side of a frame: connection, child window, event
// translation and copying the frame's image onto the window.
#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

#include <vector>

#include "gui/geometry.h"
#include "gui/mouse.h"
#include "host/vst_abi.h"

class CFrameWindow {
public:
    struct Handler {
        virtual ~Handler() = default;
        virtual void mouseDown(CPoint where, int32_t buttons) = 0;
        virtual void mouseUp(CPoint where, int32_t buttons) = 0;
        virtual void mouseMoved(CPoint where, int32_t buttons) = 0;
        virtual void wheel(CPoint where, float distance, int32_t buttons) = 0;
        virtual void key(VstKeyCode& key, bool down) = 0;
        virtual void exposed(const CRect& rect) = 0;
    };

    // Opens a Display connection and creates a child window of `parent`.
    CFrameWindow(unsigned long parent, CCoord width, CCoord height);
    ~CFrameWindow();
    CFrameWindow(const CFrameWindow&) = delete;
    CFrameWindow& operator=(const CFrameWindow&) = delete;

    bool isOpen() const { return gc != nullptr; }
    Window getWindow() const { return window; }
    // Hands every pending event to `handler`.
    void dispatchEvents(Handler& handler);
    // Copies `rect` (or each of `rects`) of `image` onto the window (queued until flush).
    void copyFrom(cairo_surface_t* image, const CRect& rect);
    void copyFrom(cairo_surface_t* image, const std::vector<CRect>& rects);
    // Sends what is queued to the server.
    void flush();

private:
    // True once the server reported the window gone.
    bool windowDestroyed();

    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
};
