// The plug-in's editor in a host window under Xvfb: repeated open/idle/close,
// open while open, the panel's pixels, and a click reaching the host as automation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/editor/xvfb_server.h"
#include "tools/vsthost/vst_host.h"

// Xlib's macros (None, Bool, Status) must come after the other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

namespace {

int xErrors = 0;
int recordError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

// A picture from resources/, decoded once.
class Artwork {
public:
    explicit Artwork(const char* file) {
        const std::string path = std::string(ORBISTO_SOURCE_DIR) + "/resources/DATA/" + file;
        surface = cairo_image_surface_create_from_png(path.c_str());
        cairo_surface_flush(surface);
    }
    ~Artwork() { cairo_surface_destroy(surface); }
    Artwork(const Artwork&) = delete;
    Artwork& operator=(const Artwork&) = delete;
    // 0xRRGGBB at (x, y); pictures here are opaque where the test looks.
    uint32_t at(int x, int y) const {
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return 0xFFFFFFFFu;
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFFu;
    }

private:
    cairo_surface_t* surface;
};

// What the editor window shows, read back once.
class Snapshot {
public:
    Snapshot(Display* display, Window w)
        : image(XGetImage(display, w, 0, 0, 500, 349, AllPlanes, ZPixmap)) {}
    ~Snapshot() {
        if (image) XDestroyImage(image);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    uint32_t at(int x, int y) const {
        return image ? static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu : 0xFFFFFFFEu;
    }

private:
    XImage* image;
};

class EditorInHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "Xvfb is not available";
        setenv("DISPLAY", server.display().c_str(), 1);
        xErrors = 0;
        previousHandler = XSetErrorHandler(recordError);
        display = XOpenDisplay(server.display().c_str());
        ASSERT_NE(display, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 500, 349, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        std::string error;
        plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
        ASSERT_TRUE(plugin) << error;
        plugin->start(44100, 512);
    }

    void TearDown() override {
        if (plugin) plugin->close();
        plugin.reset();
        if (display) {
            XDestroyWindow(display, parent);
            XSync(display, False);
            XCloseDisplay(display);
        }
        XSetErrorHandler(previousHandler);
        EXPECT_EQ(xErrors, 0);
    }

    std::vector<Window> children() {
        XSync(display, False);
        Window root = 0, parentOut = 0;
        Window* list = nullptr;
        unsigned int count = 0;
        XQueryTree(display, parent, &root, &parentOut, &list, &count);
        std::vector<Window> out(list, list + count);
        if (list) XFree(list);
        return out;
    }

    void idle(int times = 3) {
        for (int i = 0; i < times; ++i) {
            plugin->dispatch(effEditIdle);
            XSync(display, False);
        }
    }

    void sendButton(Window w, int type, int x, int y) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = w;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        XSendEvent(display, w, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                   &event);
        XSync(display, False);
    }

    XvfbServer server;
    XErrorHandler previousHandler = nullptr;
    Display* display = nullptr;
    Window parent = 0;
    std::unique_ptr<vsthost::Plugin> plugin;
};

TEST_F(EditorInHost, OpensAndClosesRepeatedlyAndReplacesOnReopen) {
    EXPECT_TRUE(plugin->effect()->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 500);
    EXPECT_EQ(rect->bottom - rect->top, 349);

    for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
        idle();
        EXPECT_EQ(children().size(), 1u) << round;
        if (round % 2) {  // a host that opens again without closing
            ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
            idle();
            EXPECT_EQ(children().size(), 1u) << "the old window was replaced";
        }
        plugin->dispatch(effEditClose);
        EXPECT_TRUE(children().empty()) << round;
        plugin->dispatch(effEditIdle);  // idle while closed is harmless
    }
    ERect* again = nullptr;
    plugin->dispatch(effEditGetRect, 0, 0, &again);
    EXPECT_EQ(again, rect);
}

TEST_F(EditorInHost, ShowsThePanelAndAClickReachesTheHostAsAutomation) {
    plugin->setParameter(1, 0.0f);  // Tempo Sync off, whatever program 0 set
    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    idle();
    const std::vector<Window> kids = children();
    ASSERT_EQ(kids.size(), 1u);
    const Window editor = kids[0];

    const Artwork panel("10000.png");
    const Artwork tempoSync("10001.png");
    {
        const Snapshot shown(display, editor);
        EXPECT_EQ(shown.at(5, 5), panel.at(5, 5)) << "background";
        EXPECT_EQ(shown.at(490, 340), panel.at(490, 340));
        // Tempo Sync button at (197, 25): its off image.
        for (auto [x, y] : {std::pair{3, 3}, std::pair{13, 10}})
            EXPECT_EQ(shown.at(197 + x, 25 + y), tempoSync.at(x, y));
        // The label "pan law" puts text over the background.
        int differing = 0;
        for (int y = 222; y < 245; ++y)
            for (int x = 45; x < 100; ++x) differing += shown.at(x, y) != panel.at(x, y);
        EXPECT_GT(differing, 20);
    }

    plugin->clearRequests();
    sendButton(editor, ButtonPress, 210, 35);
    sendButton(editor, ButtonRelease, 210, 35);
    idle();
    std::vector<vsthost::HostRequest> gesture;
    for (const vsthost::HostRequest& r : plugin->requests())
        if (r.opcode == audioMasterBeginEdit || r.opcode == audioMasterAutomate ||
            r.opcode == audioMasterEndEdit)
            gesture.push_back(r);
    ASSERT_EQ(gesture.size(), 3u);
    EXPECT_EQ(gesture[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(gesture[1].opcode, audioMasterAutomate);
    EXPECT_EQ(gesture[1].opt, 1.0f);
    EXPECT_EQ(gesture[2].opcode, audioMasterEndEdit);
    for (const vsthost::HostRequest& r : gesture) EXPECT_EQ(r.index, 1) << "Tempo Sync";
    const Snapshot clicked(display, editor);
    EXPECT_EQ(clicked.at(210, 35), tempoSync.at(13, 30)) << "the on image";

    plugin->dispatch(effEditClose);
}

TEST_F(EditorInHost, SurvivesAHostThatDestroysItsWindowBeforeClosing) {
    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    idle();
    XDestroyWindow(display, parent);
    XSync(display, False);
    plugin->dispatch(effEditIdle);
    plugin->dispatch(effEditClose);
    // A fresh window for the next open and for tear-down.
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 500, 349, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    idle();
    EXPECT_EQ(children().size(), 1u);
    plugin->dispatch(effEditClose);
}

TEST_F(EditorInHost, AStaleParentWindowIsRefusedWithoutEndingTheHost) {
    const Window stale = XCreateSimpleWindow(display, parent, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, stale);
    XSync(display, False);
    // Xlib's default handler: an X error reaching it would end this process.
    XSetErrorHandler(nullptr);
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(stale)), 0);
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    idle();
    EXPECT_EQ(children().size(), 1u);
    plugin->dispatch(effEditClose);
    XSetErrorHandler(recordError);
}

TEST(EditorWithoutDisplay, OpenFailsCleanlyAndTheRectStillAnswers) {
    const char* saved = std::getenv("DISPLAY");
    const std::string keep = saved ? saved : "";
    setenv("DISPLAY", ":65000", 1);  // no server there
    std::string error;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    ASSERT_TRUE(plugin) << error;
    ERect* rect = nullptr;
    EXPECT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 0);
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, nullptr), 0);
    plugin->dispatch(effEditIdle);
    plugin->dispatch(effEditClose);
    plugin->close();
    if (saved) setenv("DISPLAY", keep.c_str(), 1);
    else unsetenv("DISPLAY");
}

}  // namespace
