// What the editor tests read back from a panel's window under Xvfb and what
// they expect there: the window's pixels, the panel picture with one view
// drawn over it, and real pointer and key input through XTest.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/cbitmap.h"
#include "gui/cdraw_context.h"
#include "gui/cview.h"
#include "widgets/cfontrast_resource.h"

// Xlib's macros (None, Bool, Status) must come after the other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

namespace panel_pixels {

constexpr int kWidth = 500;
constexpr int kHeight = 349;

// What a window shows, read back once.
class Snapshot {
public:
    Snapshot(Display* display, Window w)
        : image(XGetImage(display, w, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap)) {}
    ~Snapshot() {
        if (image) XDestroyImage(image);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    // 0xRRGGBB at (x, y).
    uint32_t at(int x, int y) const {
        return image ? static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu : 0xFFFFFFFEu;
    }

private:
    XImage* image;
};

// What the panel should show where `view` lies: the panel picture with the
// view drawn over it on its own (no frame, so a read-out draws the text it is given).
class ExpectedPanel {
public:
    explicit ExpectedPanel(CView& view)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)) {
        CDrawContext* context = new CDrawContext(surface);
        CBitmap panel(10000);
        panel.draw(context, CRect(0, 0, kWidth, kHeight));
        view.draw(context);
        context->forget();
        cairo_surface_flush(surface);
    }
    ~ExpectedPanel() { cairo_surface_destroy(surface); }
    ExpectedPanel(const ExpectedPanel&) = delete;
    ExpectedPanel& operator=(const ExpectedPanel&) = delete;
    uint32_t at(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x] &
               0xFFFFFFu;
    }

private:
    cairo_surface_t* surface;
};

// A font of the panel's, released with this.
struct PanelFont {
    explicit PanelFont(int32_t id) : font(new CFontrastResource(id, 0)) {}
    ~PanelFont() { font->forget(); }
    PanelFont(const PanelFont&) = delete;
    PanelFont& operator=(const PanelFont&) = delete;
    CFontrastResource* font;
};

// The child windows of `w`, after the server has seen every request.
inline std::vector<Window> childWindows(Display* display, Window w) {
    XSync(display, False);
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    XQueryTree(display, w, &root, &parent, &list, &count);
    std::vector<Window> out(list, list + count);
    if (list) XFree(list);
    return out;
}

// Real input: the pointer moves, buttons and keys go down and up on the
// server, as a user's would.
struct XInput {
    Display* display;
    // (x, y) on the screen; a window at the origin has the same coordinates.
    void pointerTo(int x, int y) const {
        XTestFakeMotionEvent(display, -1, x, y, 0);
        XSync(display, False);
    }
    void button(bool down, unsigned int which = 1) const {
        XTestFakeButtonEvent(display, which, down ? True : False, 0);
        XSync(display, False);
    }
    void key(KeySym sym, bool down) const {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, 0);
        XSync(display, False);
    }
};

}  // namespace panel_pixels
