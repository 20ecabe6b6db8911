// CFrameWindow: Xlib window management and event translation for a frame.
#include "gui/cframe_window.h"

#include <vector>

#include <X11/Xutil.h>

#include "gui/x_error_trap.h"

namespace {
int32_t modifiers(unsigned int state) {
    int32_t flags = 0;
    if (state & ShiftMask) flags |= kShift;
    if (state & ControlMask) flags |= kControl;
    if (state & Mod1Mask) flags |= kAlt;
    return flags;
}

int32_t heldButtons(unsigned int state) {
    int32_t flags = modifiers(state);
    if (state & Button1Mask) flags |= kLButton;
    if (state & Button2Mask) flags |= kMButton;
    if (state & Button3Mask) flags |= kRButton;
    return flags;
}

int32_t buttonFlag(unsigned int button) {
    switch (button) {
        case Button1: return kLButton;
        case Button2: return kMButton;
        case Button3: return kRButton;
        default: return 0;
    }
}
}  // namespace

CFrameWindow::CFrameWindow(unsigned long parent, CCoord width, CCoord height) {
    if (!parent || width <= 0 || height <= 0) return;
    // Our own connection: the host's Display may belong to another thread or toolkit.
    display = XOpenDisplay(nullptr);
    if (!display) return;
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | KeyPressMask | KeyReleaseMask |
                            StructureNotifyMask;
    attributes.background_pixmap = None;
    bool ok = false;
    {
        XErrorTrap trap(display);
        // A parent that is not a live window is refused rather than ending the host.
        XWindowAttributes parentAttributes{};
        if (XGetWindowAttributes(display, static_cast<Window>(parent), &parentAttributes) &&
            !trap.failed())
            window = XCreateWindow(display, static_cast<Window>(parent), 0, 0,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height),
                                   0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWEventMask | CWBackPixmap, &attributes);
        XWindowAttributes created{};
        ok = window && !trap.failed() && XGetWindowAttributes(display, window, &created) &&
             !trap.failed();
        // Frames draw 32-bit pixels 0x00RRGGBB; a window of another layout is
        // refused rather than shown with wrong colours.
        if (ok) {
            const Visual* v = created.visual;
            ok = (created.depth == 24 || created.depth == 32) && v->red_mask == 0xFF0000 &&
                 v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
        }
        if (ok) {
            visual = created.visual;
            depth = created.depth;
            gc = XCreateGC(display, window, 0, nullptr);
            XMapWindow(display, window);
            ok = !trap.failed();
        }
        if (!ok) {
            if (gc) XFreeGC(display, gc);
            if (window) XDestroyWindow(display, window);
        }
    }
    if (!ok) {
        XCloseDisplay(display);
        display = nullptr;
        window = 0;
        gc = nullptr;
    }
}

bool CFrameWindow::windowDestroyed() {
    if (!window) return true;
    XEvent event;
    XSync(display, False);
    if (XCheckTypedWindowEvent(display, window, DestroyNotify, &event)) window = 0;
    return window == 0;
}

CFrameWindow::~CFrameWindow() {
    if (!display) return;
    {
        XErrorTrap trap(display);
        if (gc) XFreeGC(display, gc);
        // Some hosts destroy their window (and so ours) before closing the
        // editor; destroying it again would be an X error.
        if (!windowDestroyed()) XDestroyWindow(display, window);
    }
    XCloseDisplay(display);
}

void CFrameWindow::dispatchEvents(Handler& handler) {
    // Nothing waiting is the common case at idle: no trap, so no round trip
    // to the server. (Our requests are made inside traps that wait for their
    // answers, so no error of ours can arrive here unseen.)
    if (!gc || !window || XPending(display) == 0) return;
    XErrorTrap trap(display);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.xany.window != window) continue;
        switch (event.type) {
            case DestroyNotify:
                window = 0;
                return;
            case Expose: {
                const XExposeEvent& e = event.xexpose;
                handler.exposed(CRect(e.x, e.y, e.x + e.width, e.y + e.height));
                break;
            }
            case ButtonPress: {
                const XButtonEvent& e = event.xbutton;
                const CPoint where(e.x, e.y);
                if (e.button == Button4 || e.button == Button5)
                    handler.wheel(where, e.button == Button4 ? 1.0f : -1.0f, modifiers(e.state));
                else if (buttonFlag(e.button))
                    handler.mouseDown(where, buttonFlag(e.button) | modifiers(e.state));
                break;
            }
            case ButtonRelease: {
                const XButtonEvent& e = event.xbutton;
                if (buttonFlag(e.button))
                    handler.mouseUp(CPoint(e.x, e.y), buttonFlag(e.button) | modifiers(e.state));
                break;
            }
            case MotionNotify: {
                // Only the latest of a run of moves matters; a move after a
                // press or release keeps its place behind it.
                while (XPending(display) > 0) {
                    XEvent next;
                    XPeekEvent(display, &next);
                    if (next.type != MotionNotify || next.xany.window != window) break;
                    XNextEvent(display, &event);
                }
                const XMotionEvent& e = event.xmotion;
                handler.mouseMoved(CPoint(e.x, e.y), heldButtons(e.state));
                break;
            }
            case KeyPress:
            case KeyRelease: {
                char text[8] = {};
                KeySym sym = 0;
                XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
                VstKeyCode key{static_cast<unsigned char>(text[0]), 0, 0};
                const unsigned int state = event.xkey.state;
                key.modifier = static_cast<unsigned char>(((state & ShiftMask) ? 1 : 0) |
                                                          ((state & Mod1Mask) ? 2 : 0) |
                                                          ((state & ControlMask) ? 8 : 0));
                handler.key(key, event.type == KeyPress);
                break;
            }
            default: break;
        }
    }
}

void CFrameWindow::flush() {
    if (display) XFlush(display);
}

void CFrameWindow::copyFrom(cairo_surface_t* image, const CRect& rect) {
    copyFrom(image, std::vector<CRect>{rect});
}

void CFrameWindow::copyFrom(cairo_surface_t* image, const std::vector<CRect>& rects) {
    if (!gc || !window || !image) return;
    cairo_surface_flush(image);
    // The image's memory is used in place: ARGB32 is 0xAARRGGBB words in host order.
    XImage* ximage = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                  reinterpret_cast<char*>(cairo_image_surface_get_data(image)),
                                  static_cast<unsigned>(cairo_image_surface_get_width(image)),
                                  static_cast<unsigned>(cairo_image_surface_get_height(image)), 32,
                                  cairo_image_surface_get_stride(image));
    if (!ximage) return;
    {
        // The host may have destroyed the window a moment ago. One trap (one
        // round trip to the server) for the whole pass, however many areas.
        XErrorTrap trap(display);
        ximage->byte_order = LSBFirst;
        for (const CRect& rect : rects) {
            if (rect.isEmpty()) continue;
            XPutImage(display, window, gc, ximage, rect.left, rect.top, rect.left, rect.top,
                      static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()));
        }
    }
    ximage->data = nullptr;  // not ours to free
    XDestroyImage(ximage);
}
