// EditorWindow: Xlib set-up, the close protocol, and the screenshot through cairo.
#include "tools/standalone/editor_window.h"

#include <cairo.h>

#include "tools/render/atomic_output.h"

// Xlib's macros (None, Bool, Status) come last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace standalone {

// There is nothing to release if open never reached the display. window_ is zeroed once the server
// has destroyed the window, so it is not destroyed twice.
EditorWindow::~EditorWindow() {
    if (!display_) return;
    if (window_) XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

bool EditorWindow::open(int width, int height, const std::string& title, std::string* error) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        // XDisplayName with null gives the name Xlib would have used, taken from DISPLAY.
        const char* name = XDisplayName(nullptr);
        *error = std::string("cannot open the X display \"") + (name ? name : "") +
                 "\" (is DISPLAY set and the server running?)";
        return false;
    }
    width_ = width;
    height_ = height;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(display_, screen), BlackPixel(display_, screen));
    XStoreName(display_, window_, title.c_str());
    // The class hint gives the window an instance and class name that window managers can match
    // on.
    XClassHint classHint{const_cast<char*>("orbisto-standalone"), const_cast<char*>("Orbisto")};
    XSetClassHint(display_, window_, &classHint);
    // The panel has one size.
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        // Equal minimum and maximum sizes ask the window manager not to let the user resize the
        // window.
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(display_, window_, hints);
        XFree(hints);
    }
    protocolsAtom_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    Atom deleteAtom = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    deleteAtom_ = deleteAtom;
    // Registering WM_DELETE_WINDOW makes the close button send a ClientMessage that pump sees,
    // instead of the window manager cutting the connection.
    XSetWMProtocols(display_, window_, &deleteAtom, 1);
    // StructureNotify brings the MapNotify waited for below and the DestroyNotify that pump
    // watches for.
    XSelectInput(display_, window_, StructureNotifyMask);
    XMapWindow(display_, window_);
    // Wait until it is shown, so the editor opens into a viewable window.
    for (XEvent event;;) {
        // XWindowEvent blocks until an event of this mask arrives for this window. Structure
        // events other than MapNotify are passed over.
        XWindowEvent(display_, window_, StructureNotifyMask, &event);
        if (event.type == MapNotify) break;
    }
    return true;
}

// Returns -1 before open. The descriptor can be polled to learn when pump has work.
int EditorWindow::connectionFd() const { return display_ ? ConnectionNumber(display_) : -1; }

bool EditorWindow::pump() {
    // XPending does not block, so pump returns once the queue is empty.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ClientMessage && event.xclient.window == window_ &&
            static_cast<unsigned long>(event.xclient.message_type) == protocolsAtom_ &&
            static_cast<unsigned long>(event.xclient.data.l[0]) == deleteAtom_)
            return false;
        if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
            // The window no longer exists, so the destructor must not destroy it again.
            window_ = 0;
            return false;
        }
    }
    return true;
}

bool EditorWindow::saveScreenshot(const std::string& path, std::string* error) {
    // If the image cannot be read, the method answers false and nothing is written.
    XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width_),
                              static_cast<unsigned>(height_), AllPlanes, ZPixmap);
    if (!image) {
        *error = "cannot read the window's picture from the X server";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x)
            row[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    }
    XDestroyImage(image);
    // cairo must be told its pixel data was written directly before it reads the surface.
    cairo_surface_mark_dirty(surface);

    render::AtomicOutput out;
    bool ok = out.create(path, error);
    // The PNG goes to the temporary path. commit runs only when both create and the write
    // succeeded.
    if (ok && cairo_surface_write_to_png(surface, out.tempPath().c_str()) != CAIRO_STATUS_SUCCESS) {
        *error = "cannot write the screenshot " + path;
        ok = false;
    }
    // The surface is released on every path, whether or not the write worked.
    cairo_surface_destroy(surface);
    return ok && out.commit(error);
}

}  // namespace standalone
