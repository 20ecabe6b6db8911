// The widgets in an editor frame inside a host's window under Xvfb, driven by
// real pointer input (XTest): the drag keeps going outside the window, and the
// host hears each gesture as begin edit, automation and end edit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/editor/xvfb_server.h"
#include "tests/widgets/widget_rig.h"
#include "widgets/ckr_neu_numerical.h"
#include "widgets/ckr_vknob.h"
#include "widgets/ckr_vpopup_menu.h"

// Xlib's macros (None, Bool, Status) must come after the other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// Where the host's window sits on the screen: room around it to drag outside.
constexpr int kWindowX = 100, kWindowY = 100;

class WidgetsInHostWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "Xvfb is not available";
        setenv("DISPLAY", server.display().c_str(), 1);
        display = XOpenDisplay(server.display().c_str());
        ASSERT_NE(display, nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor))
            GTEST_SKIP() << "the X server has no XTest";
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), kWindowX, kWindowY,
                                     240, 160, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        r = std::make_unique<rig::Rig>(240, 160);
        ASSERT_TRUE(r->editor->open(reinterpret_cast<void*>(parent)));

        numeric = new CKRNeuNumerical(CRect(10, 20, 110, 60), r->editor, 2, r->font, 3, 0, "", 0,
                                      false);
        numeric->setMax(200.0f);
        numeric->setValue(100.0f);
        r->effect->display[2] = "100";
        r->frame()->addControl(numeric);
        menu = new CKRVPopupMenu(CRect(140, 50, 220, 70), r->editor, 6, r->font,
                                 CColor{255, 255, 255, 255}, CColor{0, 0, 128, 255},
                                 CColor{0, 128, 0, 255}, CColor{128, 0, 0, 255},
                                 CColor{200, 200, 200, 255}, CColor{255, 255, 0, 255});
        menu->setEntries({"sine", "tri", "saw"});
        r->frame()->addControl(menu);
        knob = new CKRVKnob(CRect(20, 90, 70, 140), r->editor, 7, CColor{255, 255, 255, 255},
                            CColor{255, 0, 0, 255}, CColor{90, 90, 90, 255},
                            CColor{0, 0, 255, 255});
        r->frame()->addControl(knob);
        idle();
        r->log().clear();
    }

    void TearDown() override {
        r.reset();
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }

    // Lets the frame read what the server has for it and redraw.
    void idle() {
        for (int i = 0; i < 3; ++i) {
            XSync(display, False);
            usleep(2000);
            r->editor->idle();
        }
    }
    // Real pointer input at window coordinates (they may lie outside the window).
    void pointerTo(int x, int y) {
        XTestFakeMotionEvent(display, DefaultScreen(display), kWindowX + x, kWindowY + y,
                             CurrentTime);
        idle();
    }
    void button(bool down) {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        idle();
    }
    void drag(const std::vector<CPoint>& path) {
        pointerTo(path.front().x, path.front().y);
        button(true);
        for (size_t i = 1; i < path.size(); ++i) pointerTo(path[i].x, path[i].y);
        button(false);
    }
    Window editorWindow() {
        Window root = 0, parentOut = 0;
        Window* list = nullptr;
        unsigned int count = 0;
        XQueryTree(display, parent, &root, &parentOut, &list, &count);
        const Window w = count ? list[0] : 0;
        if (list) XFree(list);
        return w;
    }
    // 0xRRGGBB of what the window shows at (x, y).
    uint32_t shown(int x, int y) {
        XImage* image = XGetImage(display, editorWindow(), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xFFFFFFFFu;
        const uint32_t p = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return p;
    }
    // The host's part of the log for parameter `tag`.
    std::vector<std::string> hostGesture(int tag) {
        std::vector<std::string> out;
        const std::string t = " " + std::to_string(tag);
        for (const std::string& l : r->logOf("host "))
            if (l.compare(l.find(' ', 5), t.size(), t) == 0) out.push_back(l.substr(0, l.find(' ', 5)));
        return out;
    }

    XvfbServer server;
    Display* display = nullptr;
    Window parent = 0;
    std::unique_ptr<rig::Rig> r;
    CKRNeuNumerical* numeric = nullptr;
    CKRVPopupMenu* menu = nullptr;
    CKRVKnob* knob = nullptr;
};

TEST_F(WidgetsInHostWindow, ADragOnANumericalIsOneGestureWithAutomation) {
    EXPECT_EQ(shown(15, 50), 0xFFFFFFu) << "the effect's text on the panel";
    // Up on the last digit, on past the window's top edge and back.
    drag({CPoint(35, 40), CPoint(35, 34), CPoint(35, 25), CPoint(35, -60), CPoint(35, -70)});
    const std::vector<std::string> gesture = hostGesture(2);
    ASSERT_GE(gesture.size(), 4u);
    EXPECT_EQ(gesture.front(), "host begin");
    EXPECT_EQ(gesture.back(), "host end");
    for (size_t i = 1; i + 1 < gesture.size(); ++i) EXPECT_EQ(gesture[i], "host automate");
    EXPECT_GT(numeric->getValue(), 110.0f) << "moves outside the window kept counting";
    EXPECT_FALSE(numeric->isEditing());
}

TEST_F(WidgetsInHostWindow, TheMenuOpensTracksAndCommitsOnRelease) {
    pointerTo(160, 60);
    button(true);
    EXPECT_TRUE(menu->isOpen());
    pointerTo(160, 100);  // row 2 of the list that opened over 50..110
    EXPECT_EQ(shown(145, 105), 0x800000u) << "the highlight follows the pointer";
    EXPECT_EQ(shown(145, 85), 0x008000u);
    button(false);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(shown(145, 100), 0x000000u) << "the list's place is cleared";
    EXPECT_EQ(shown(145, 60), 0x000080u);
    EXPECT_FLOAT_EQ(menu->getValue(), 1.0f);
    const std::vector<std::string> expected = {"host begin", "host automate", "host end"};
    EXPECT_EQ(hostGesture(6), expected);
}

TEST_F(WidgetsInHostWindow, TheKnobDragsAndTheLearnOutlineShows) {
    drag({CPoint(45, 115), CPoint(45, 105), CPoint(45, 75)});
    EXPECT_NEAR(knob->getValue(), 0.2f, 0.01f) << "linear: 40 of 200 pixels";
    const std::vector<std::string> gesture = hostGesture(7);
    ASSERT_GE(gesture.size(), 3u);
    EXPECT_EQ(gesture.front(), "host begin");
    EXPECT_EQ(gesture.back(), "host end");

    r->frame()->highlightControl(2, true);
    idle();
    EXPECT_EQ(shown(10, 20), 0xFFFFFFu);
    EXPECT_EQ(shown(109, 59), 0xFFFFFFu);
    r->frame()->highlightControl(2, false);
    idle();
    EXPECT_EQ(shown(10, 20), 0x000000u);
}

}  // namespace
