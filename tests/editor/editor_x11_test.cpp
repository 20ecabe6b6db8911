// The plug-in's editor in a host window under Xvfb: repeated open/idle/close,
// open while open, the panel's pixels, clicks and drags (real input through
// XTest) reaching the host as automation, the count read-out, MIDI learn, and
// what a re-open shows after changes made while closed.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/ckrob_count_display.h"
#include "editor/corbisto_menu.h"
#include "widgets/ckr_neu_numerical.h"
#include "gui/cbitmap.h"
#include "gui/cdraw_context.h"
#include "tests/editor/xvfb_server.h"
#include "tests/midi/temp_folder.h"
#include "tools/vsthost/vst_host.h"
#include "widgets/cfontrast_resource.h"

// Xlib's macros (None, Bool, Status) must come after the other headers.
#include "tests/editor/panel_pixels.h"
#include <X11/keysym.h>

namespace {

// Counts X errors seen by recordError; TearDown expects none.
int xErrors = 0;
// Unlike Xlib's default handler this one returns, so an X error is counted instead of ending the
// process.
int recordError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

// A picture from resources/, decoded once.
class Artwork {
public:
    // Loads the picture from the source tree's resources; if loading fails, at() returns
    // 0xFFFFFFFF, which no 24-bit colour equals, so any comparison with it fails.
    explicit Artwork(const char* file) {
        const std::string path = std::string(ORBISTO_SOURCE_DIR) + "/resources/DATA/" + file;
        surface = cairo_image_surface_create_from_png(path.c_str());
        // Pending drawing is flushed before the raw pixel data is read, as cairo requires for
        // direct access.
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
        // ARGB32 pixels are native-endian 32-bit words, so masking the low 24 bits leaves the RGB
        // value; (x, y) must lie inside the picture, as nothing checks it.
        return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFFu;
    }

private:
    cairo_surface_t* surface;
};

using panel_pixels::ExpectedPanel;
using panel_pixels::PanelFont;
using panel_pixels::Snapshot;

// The count read-out's place on the panel; the clicks at (440, 232) fall inside it.
constexpr CRect kCountRect{427, 222, 522, 245};

class EditorInHost : public ::testing::Test {
protected:
    void SetUp() override {
        // When Xvfb cannot start the test is skipped; display stays null and TearDown skips the
        // window clean-up.
        if (!server.start()) GTEST_SKIP() << "Xvfb is not available";
        setenv("DISPLAY", server.display().c_str(), 1);
        // Learned controllers go to a folder of this test's own.
        setenv("ORBISTO_DATA_DIR", dataFolder.path().c_str(), 1);
        // Reset per test because the counter is global.
        xErrors = 0;
        // Installed before the first X call so every error from opening the display on is counted;
        // the old handler is put back in TearDown.
        previousHandler = XSetErrorHandler(recordError);
        display = XOpenDisplay(server.display().c_str());
        ASSERT_NE(display, nullptr);
        // 500 × 349 is the editor's size, as effEditGetRect reports below.
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 500, 349, 0, 0, 0);
        XMapWindow(display, parent);
        // XSync waits until the server has processed the map, so the window exists before the
        // plug-in is handed its id.
        XSync(display, False);
        std::string error;
        plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
        ASSERT_TRUE(plugin) << error;
        // Sample rate 44100 and a block size of 512; block() sends shorter blocks of 64.
        plugin->start(44100, 512);
    }

    void TearDown() override {
        // Undone in reverse: the plug-in closes first, then its parent window goes, then the
        // display connection.
        unsetenv("ORBISTO_DATA_DIR");
        if (plugin) plugin->close();
        plugin.reset();
        if (display) {
            XDestroyWindow(display, parent);
            // Synced so that errors caused by the destroy arrive while recordError still counts
            // them.
            XSync(display, False);
            XCloseDisplay(display);
        }
        XSetErrorHandler(previousHandler);
        // Any X error in the test or its tear-down fails it.
        EXPECT_EQ(xErrors, 0);
    }

    // The windows inside the host window; an open editor shows exactly one.
    std::vector<Window> children() { return panel_pixels::childWindows(display, parent); }

    // Each pass runs the editor's idle and then syncs, so its drawing and event handling reach the
    // server before the next pass or a snapshot.
    void idle(int times = 3) {
        for (int i = 0; i < times; ++i) {
            plugin->dispatch(effEditIdle);
            XSync(display, False);
        }
    }

    // Sends a synthetic button event straight to window w, without moving the pointer or going
    // through XTest.
    void sendButton(Window w, int type, int x, int y) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = w;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        // A release carries Button1Mask in its state because the button was down at that moment,
        // as the server would report it.
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        XSendEvent(display, w, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                   &event);
        XSync(display, False);
    }

    // Returns the editor's window, or 0 if the open fails or the host window does not hold exactly
    // one child.
    Window openEditor() {
        if (plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) != 1) return 0;
        idle();
        const std::vector<Window> kids = children();
        return kids.size() == 1 ? kids[0] : 0;
    }

    // Real input: the pointer moves, buttons and Ctrl/Shift go down and up
    // on the server, as a user's would. (x, y) are the editor's coordinates.
    void pointerTo(int x, int y) {
        XTestFakeMotionEvent(display, -1, x, y, 0);  // the host window sits at the origin
        XSync(display, False);
    }
    void button(bool down, unsigned int which = 1) {
        XTestFakeButtonEvent(display, which, down ? True : False, 0);
        XSync(display, False);
    }
    void key(KeySym sym, bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, 0);
        XSync(display, False);
    }
    // Held keys go down before the press and up after the release, so the click carries those
    // modifiers; the closing idle lets the editor handle it.
    void click(int x, int y, std::vector<KeySym> held = {}) {
        pointerTo(x, y);
        for (KeySym k : held) key(k, true);
        button(true);
        button(false);
        for (KeySym k : held) key(k, false);
        idle();
    }

    // One short block of silence, with the MIDI that comes before it.
    void block(const std::vector<vsthost::MidiMessage>& midi = {}) {
        // Zero-initialized vectors give a block of silence on both inputs.
        std::vector<float> inL(64), inR(64), outL(64), outR(64);
        float* ins[] = {inL.data(), inR.data()};
        float* outs[] = {outL.data(), outR.data()};
        // The events are given to the plug-in before the block that processes them.
        if (!midi.empty()) plugin->processEvents(midi);
        plugin->processReplacing(ins, outs, 64);
    }
    void noteTriggers(int n) {
        // Each trigger gets its own block: a note-on at offset 0 for note 60 with velocity 100.
        for (int i = 0; i < n; ++i) block({{0, 0x90, 60, 100}});
    }
    // Status 0xB0 is a control change on the first MIDI channel.
    void controller(int number, int value) { block({{0, 0xB0, uint8_t(number), uint8_t(value)}}); }

    // Whether the window shows what `view` draws, pixel for pixel, where it lies.
    ::testing::AssertionResult showsView(Window editor, CView& view) {
        // Renders the view on its own as a reference and counts the pixels that differ from the
        // window, inside the view's rectangle clipped to the 500 × 349 panel.
        const ExpectedPanel expected(view);
        const Snapshot shown(display, editor);
        const CRect& r = view.getViewSize();
        int differing = 0;
        for (CCoord y = r.top; y < std::min<CCoord>(r.bottom, 349); ++y)
            for (CCoord x = r.left; x < std::min<CCoord>(r.right, 500); ++x)
                differing += shown.at(x, y) != expected.at(x, y);
        if (differing == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differing << " pixels differ";
    }
    // Whether the count read-out shows `text`.
    ::testing::AssertionResult showsCount(Window editor, const char* text) {
        // A fresh count display with the panel's font and the given text serves as the reference;
        // it has no listener because it never gets input.
        const PanelFont label(20001);
        CKROBCountDisplay view(kCountRect, nullptr, 19, label.font);
        view.setText(text);
        return showsView(editor, view) << " from \"" << text << "\"";
    }
    // Whether the numeric read-out of parameter `tag` at `rect` shows the
    // effect's display text (and, for the time read-outs, its unit).
    ::testing::AssertionResult showsReadOut(Window editor, int32_t tag, const CRect& rect,
                                            bool withUnit = false, uint8_t alpha = 255) {
        const PanelFont value(20000);
        CKRNeuNumerical view(rect, nullptr, tag, value.font, 3, 0, "", 0, false);
        view.setAlpha(alpha);
        // The expected text is what the plug-in reports for that parameter, followed by its label
        // for the read-outs that show a unit.
        const std::string text = plugin->paramDisplay(tag) + (withUnit ? plugin->paramLabel(tag) : "");
        view.setText(text.c_str());
        return showsView(editor, view) << " from \"" << text << "\"";
    }

    // Keeps only the edit-gesture requests recorded since the last clearRequests, in their order.
    std::vector<vsthost::HostRequest> gestures() {
        std::vector<vsthost::HostRequest> out;
        for (const vsthost::HostRequest& r : plugin->requests())
            if (r.opcode == audioMasterBeginEdit || r.opcode == audioMasterAutomate ||
                r.opcode == audioMasterEndEdit)
                out.push_back(r);
        return out;
    }

    // Normalized values: 0.5 on parameter 8 selects note triggers, and 2/15 on parameter 13, whose
    // 16 steps run from 1 to 16, gives Trig Count 3.
    static constexpr float kNoteTrig = 0.5f;
    static constexpr float kTrigCountOf3 = 2.0f / 15.0f;

    TempFolder dataFolder;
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
    // The rectangle pointer is the same one after all the opens and closes.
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
        // The window's pixels are compared with the panel artwork at two corners.
        EXPECT_EQ(shown.at(5, 5), panel.at(5, 5)) << "background";
        EXPECT_EQ(shown.at(490, 340), panel.at(490, 340));
        // Tempo Sync button at (197, 25): its off image.
        for (auto [x, y] : {std::pair{3, 3}, std::pair{13, 10}})
            EXPECT_EQ(shown.at(197 + x, 25 + y), tempoSync.at(x, y));
        // The label "pan law" puts text over the background.
        int differing = 0;
        for (int y = 222; y < 245; ++y)
            for (int x = 45; x < 100; ++x) differing += shown.at(x, y) != panel.at(x, y);
        // More than 20 changed pixels in that box shows that text was drawn; the glyphs themselves
        // are not checked.
        EXPECT_GT(differing, 20);
    }

    plugin->clearRequests();
    // Synthetic press and release sent straight to the editor's window on the Tempo Sync button,
    // without XTest.
    sendButton(editor, ButtonPress, 210, 35);
    sendButton(editor, ButtonRelease, 210, 35);
    idle();
    std::vector<vsthost::HostRequest> gesture;
    for (const vsthost::HostRequest& r : plugin->requests())
        if (r.opcode == audioMasterBeginEdit || r.opcode == audioMasterAutomate ||
            r.opcode == audioMasterEndEdit)
            gesture.push_back(r);
    // One click gives exactly three requests: begin, one automate with 1.0, then end.
    ASSERT_EQ(gesture.size(), 3u);
    EXPECT_EQ(gesture[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(gesture[1].opcode, audioMasterAutomate);
    EXPECT_EQ(gesture[1].opt, 1.0f);
    EXPECT_EQ(gesture[2].opcode, audioMasterEndEdit);
    for (const vsthost::HostRequest& r : gesture) EXPECT_EQ(r.index, 1) << "Tempo Sync";
    const Snapshot clicked(display, editor);
    // The on image sits 20 rows below the off image in the same picture: (13, 10) off becomes (13,
    // 30) on.
    EXPECT_EQ(clicked.at(210, 35), tempoSync.at(13, 30)) << "the on image";

    plugin->dispatch(effEditClose);
}

TEST_F(EditorInHost, SurvivesAHostThatDestroysItsWindowBeforeClosing) {
    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    idle();
    // The host destroys the parent with the editor still open; idle and close must cope with the
    // editor's window already gone, and without an X error for TearDown to count.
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
    // A window that existed and was destroyed, so its id is no longer valid.
    const Window stale = XCreateSimpleWindow(display, parent, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, stale);
    XSync(display, False);
    // Xlib's default handler: an X error reaching it would end this process.
    XSetErrorHandler(nullptr);
    // The stale id is refused with 0, and a valid parent right after still opens.
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(stale)), 0);
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    idle();
    EXPECT_EQ(children().size(), 1u);
    plugin->dispatch(effEditClose);
    // The counting handler is put back for TearDown.
    XSetErrorHandler(recordError);
}

TEST_F(EditorInHost, TheCountReadOutFollowsCountedTriggersAndCtrlClickResetsIt) {
    plugin->setParameter(8, kNoteTrig);
    plugin->setParameter(13, kTrigCountOf3);
    ASSERT_EQ(plugin->paramDisplay(13), "   3");
    const Window editor = openEditor();
    ASSERT_NE(editor, 0u);
    // The panel opens showing nothing counted yet against a total of 3.
    EXPECT_TRUE(showsCount(editor, "00/03"));

    noteTriggers(2);
    idle();
    EXPECT_TRUE(showsCount(editor, "02/03"));
    noteTriggers(1);  // the third fires and starts counting again
    idle();
    EXPECT_TRUE(showsCount(editor, "00/03"));

    noteTriggers(2);
    idle();
    ASSERT_TRUE(showsCount(editor, "02/03"));
    click(440, 232);  // a plain click does nothing
    click(440, 232, {XK_Shift_L});
    EXPECT_TRUE(showsCount(editor, "02/03"));
    // Ctrl with the left button is the one combination that resets the count.
    click(440, 232, {XK_Control_L});
    EXPECT_TRUE(showsCount(editor, "00/03"));
    noteTriggers(1);
    idle();
    EXPECT_TRUE(showsCount(editor, "01/03")) << "the effect counts on from the reset";
    EXPECT_EQ(plugin->paramDisplay(13), "   3") << "a reset keeps Trig Count";
    plugin->dispatch(effEditClose);
}

TEST_F(EditorInHost, DraggingTheCountSliderToItsEndsGivesOneAndSixteen) {
    plugin->setParameter(8, kNoteTrig);  // the slider works for counting sources only
    plugin->setParameter(13, kTrigCountOf3);
    const Window editor = openEditor();
    ASSERT_NE(editor, 0u);
    // The handle of Trig Count 3 sits 2/15 along its 100-pixel way from x = 309.
    const int handleX = 309 + 13 + 4, handleY = 232;
    for (auto [toX, expected] : {std::pair{250, "   1"}, std::pair{480, "  16"}}) {
        plugin->clearRequests();
        // expected[2] is a space only for "   1", the first drag, which starts on the handle; the
        // second starts at 309 + 4, where the handle lies after being dragged to 1.
        const int fromX = expected[2] == ' ' ? handleX : 309 + 4;
        pointerTo(fromX, handleY);
        button(true);
        idle();
        // Passing through the midpoint gives the drag a move event between press and release.
        pointerTo((fromX + toX) / 2, handleY);
        idle();
        pointerTo(toX, handleY);
        idle();
        button(false);
        idle();
        // 250 lies left of the travel and 480 right of it, so the value clamps to its ends, 1 and
        // 16.
        EXPECT_EQ(plugin->paramDisplay(13), expected);
        const std::vector<vsthost::HostRequest> g = gestures();
        ASSERT_GE(g.size(), 3u);
        EXPECT_EQ(g.front().opcode, audioMasterBeginEdit);
        EXPECT_EQ(g.back().opcode, audioMasterEndEdit);
        for (const vsthost::HostRequest& r : g) EXPECT_EQ(r.index, 13);
        // The read-out's total follows the new Trig Count at once, with the counter at 0.
        EXPECT_TRUE(showsCount(editor, expected[2] == ' ' ? "00/01" : "00/16"))
            << "the read-out follows the slider";
    }
    plugin->dispatch(effEditClose);
}

TEST_F(EditorInHost, CtrlShiftClickLearnsOutlinesTheControlAndTheNextControllerPairAssigns) {
    plugin->setParameter(8, kNoteTrig);
    plugin->setParameter(14, 0.0f);
    const Window editor = openEditor();
    ASSERT_NE(editor, 0u);
    const Artwork invert("10005.png");
    // Trig Invert lies at 277, 25, 304, 45; the outline is one white pixel just inside.
    const std::pair<int, int> edges[] = {{277, 35}, {303, 35}, {290, 25}, {290, 44}};
    plugin->clearRequests();
    // Ctrl+Shift with the left button asks for a learn on Trig Invert.
    click(290, 35, {XK_Control_L, XK_Shift_L});
    EXPECT_TRUE(gestures().empty()) << "a learn request is not an edit";
    EXPECT_EQ(plugin->getParameter(14), 0.0f);
    {
        const Snapshot shown(display, editor);
        // Each of the four edge points is white, 0xFFFFFF.
        for (auto [x, y] : edges) EXPECT_EQ(shown.at(x, y), 0xFFFFFFu) << x << "," << y;
        EXPECT_EQ(shown.at(290, 35), invert.at(13, 10)) << "the button itself is unchanged";
    }
    // After the pair from controller 20 assigns it, value 127 on that controller drives parameter
    // 14 to its top, 1.0.
    controller(20, 0);
    controller(20, 0);  // the same controller twice: assigned
    controller(20, 127);
    EXPECT_EQ(plugin->getParameter(14), 1.0f);
    idle();
    const Snapshot shown(display, editor);
    EXPECT_EQ(shown.at(290, 35), invert.at(13, 30)) << "the controller's change shows on the panel";
    for (auto [x, y] : edges)
        EXPECT_EQ(shown.at(x, y), invert.at(x - 277, y - 25 + 20)) << "no outline once assigned";
    plugin->dispatch(effEditClose);
}

TEST_F(EditorInHost, DraggingAReadOutIsOneGestureOfAutomation) {
    plugin->setParameter(8, 0.0f);  // free: Depth is live
    plugin->setParameter(2, 0.5f);
    const Window editor = openEditor();
    ASSERT_NE(editor, 0u);
    const CRect depth(152, 184, 212, 216);
    ASSERT_TRUE(showsReadOut(editor, 2, depth));
    // Grab the last digit (steps of 1) and move up 5 pixels at a time.
    const PanelFont value(20000);
    // The digits are taken as equal width, so a third of "050" is one digit; x is the middle of
    // the third digit.
    const int digitWidth = value.font->getStringWidth("050") / 3;
    // y 205 lies inside the read-out, which runs from 184 to 216.
    const int x = 152 + 2 * digitWidth + digitWidth / 2, y = 205;
    plugin->clearRequests();
    pointerTo(x, y);
    button(true);
    // One idle after each step so each move is handled before the next.
    idle(1);
    // Four moves of 5 pixels up; the expected "054" means each 5 pixels raised the last digit by
    // one.
    for (int step = 1; step <= 4; ++step) {
        pointerTo(x, y - 5 * step);
        idle(1);
    }
    button(false);
    idle();
    EXPECT_EQ(plugin->paramDisplay(2), "054");
    const std::vector<vsthost::HostRequest> g = gestures();
    ASSERT_GE(g.size(), 3u);
    EXPECT_EQ(g.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(g.back().opcode, audioMasterEndEdit);
    // Everything between begin and end is automation, so the drag forms a single gesture.
    for (size_t i = 1; i + 1 < g.size(); ++i) EXPECT_EQ(g[i].opcode, audioMasterAutomate) << i;
    for (const vsthost::HostRequest& r : g) EXPECT_EQ(r.index, 2);
    // The last automate before end carries the parameter's final value.
    EXPECT_FLOAT_EQ(g[g.size() - 2].opt, plugin->getParameter(2)) << "the host got the last value";
    EXPECT_TRUE(showsReadOut(editor, 2, depth));
    plugin->dispatch(effEditClose);
}

TEST_F(EditorInHost, AMenuChoiceChangesTheParameterTheHostReads) {
    plugin->setParameter(7, 0.0f);  // equal power
    const Window editor = openEditor();
    ASSERT_NE(editor, 0u);
    // Pan Law at 137, 221, 232, 244 opens upward: rows of 23 from y = 129.
    plugin->clearRequests();
    // Pressing on the box opens the list, which opens upward.
    pointerTo(180, 232);
    button(true);
    idle(1);
    pointerTo(180, 215);
    idle(1);
    // Row 3 of the 23-pixel rows starts at 129 + 69 = 198, and 4 more lands inside it: the fourth
    // entry.
    pointerTo(180, 129 + 3 * 23 + 4);  // "linear"
    idle(1);
    button(false);
    idle();
    // The fourth of four choices maps to 1.0, so the steps are 0, 1/3, 2/3 and 1.
    EXPECT_EQ(plugin->getParameter(7), 1.0f);
    EXPECT_EQ(plugin->paramDisplay(7), "linear");
    const std::vector<vsthost::HostRequest> g = gestures();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(g[1].opcode, audioMasterAutomate);
    EXPECT_EQ(g[1].opt, 1.0f);
    EXPECT_EQ(g[2].opcode, audioMasterEndEdit);

    // The list is gone and the box shows the choice; then the host sets another.
    const PanelFont label(20001);
    // A stand-alone menu with the panel's font, colours and entries renders what the closed box
    // should show.
    COrbistoMenu menu(CRect(137, 221, 232, 244), nullptr, 7, label.font, {193, 33, 38, 255},
                      {193, 33, 38, 255}, {193, 33, 38, 255}, {128, 39, 42, 255},
                      {255, 255, 255, 255}, {255, 255, 255, 255});
    menu.setEntries({"equal power", "m500", "equal dist", "linear"});
    menu.setValue(1.0f);
    EXPECT_TRUE(showsView(editor, menu));
    {
        const Artwork panel("10000.png");
        const Snapshot shown(display, editor);
        EXPECT_EQ(shown.at(180, 160), panel.at(180, 160)) << "the list's area is panel again";
    }
    // 1/3 selects the second of the four entries, "m500".
    plugin->setParameter(7, 1.0f / 3.0f);
    idle();
    menu.setValue(1.0f / 3.0f);
    EXPECT_TRUE(showsView(editor, menu)) << "m500";
    plugin->dispatch(effEditClose);
}

TEST_F(EditorInHost, TheRateReadOutSwitchesBetweenHzAndNoteValuesAtOnce) {
    plugin->setParameter(8, 0.0f);
    plugin->setParameter(1, 0.0f);
    const Window editor = openEditor();
    ASSERT_NE(editor, 0u);
    const CRect rate(45, 184, 125, 216);
    const std::string hz = plugin->paramDisplay(0);
    // Free mode prints Hz with a decimal point; synced mode prints a note value with a slash.
    ASSERT_NE(hz.find('.'), std::string::npos) << hz;
    EXPECT_TRUE(showsReadOut(editor, 0, rate));

    plugin->setParameter(1, 1.0f);  // host automation: Tempo Sync on
    // A single idle must be enough for the read-out to switch.
    idle(1);
    const std::string note = plugin->paramDisplay(0);
    ASSERT_NE(note.find('/'), std::string::npos) << note;
    EXPECT_TRUE(showsReadOut(editor, 0, rate));
    plugin->setParameter(1, 0.0f);
    idle(1);
    EXPECT_EQ(plugin->paramDisplay(0), hz);
    EXPECT_TRUE(showsReadOut(editor, 0, rate));
    plugin->dispatch(effEditClose);
}

TEST_F(EditorInHost, OpeningWithPanCcDimsAllButBiasAndAttackAndHidesTheShapeMenu) {
    plugin->setParameter(8, 1.0f);  // pan cc
    const Window editor = openEditor();
    ASSERT_NE(editor, 0u);
    // Dimmed read-outs draw at alpha 50; Bias and Trig Attack stay at full.
    EXPECT_TRUE(showsReadOut(editor, 2, CRect(152, 184, 212, 216), false, 50)) << "Depth";
    EXPECT_TRUE(showsReadOut(editor, 4, CRect(386, 184, 446, 216), false, 50)) << "Phase Offset";
    EXPECT_TRUE(showsReadOut(editor, 5, CRect(308, 184, 368, 216))) << "Bias";
    EXPECT_TRUE(showsReadOut(editor, 11, CRect(259, 272, 359, 304), true)) << "Trig Attack";
    EXPECT_TRUE(showsReadOut(editor, 12, CRect(366, 272, 466, 304), true, 50)) << "Trig Decay";
    {
        const Snapshot shown(display, editor);
        for (CCoord y = 309; y < 332; ++y)
            for (CCoord x = 137; x < 232; ++x)
                ASSERT_EQ(shown.at(x, y), 0xC12126u) << "the Shape menu is a plain red box";
    }
    plugin->clearRequests();
    // None of these three clicks may reach the host: the hidden Shape menu, the dimmed Depth
    // read-out and the dimmed count display.
    click(180, 320);  // the hidden Shape menu
    click(170, 200);  // dimmed Depth, with a drag
    click(440, 232, {XK_Control_L});  // the dimmed count read-out
    EXPECT_TRUE(gestures().empty());

    plugin->setParameter(8, 0.0f);  // the host switches to free
    idle();
    EXPECT_TRUE(showsReadOut(editor, 2, CRect(152, 184, 212, 216))) << "Depth lit again";
    plugin->dispatch(effEditClose);
}

TEST_F(EditorInHost, ThePanDisplayMarksTheThresholdOnlyForAudioTriggers) {
    // Silence: each row lights its innermost cell. Cell 29 of the input row,
    // at x 65, is the marker of a 0 dB threshold.
    plugin->setParameter(9, 1.0f);  // 0 dB
    const Window editor = openEditor();
    ASSERT_NE(editor, 0u);
    const Artwork panel("10000.png");
    auto cellShown = [&](int x) {
        // Long enough for the display's 24 ms timer to come round.
        for (int i = 0; i < 3; ++i) {
            // The sleeps let real time pass for the display's timer between idles.
            usleep(30000);
            idle(1);
        }
        const Snapshot shown(display, editor);
        return shown.at(x, 85);
    };
    // Parameter 8 at 0, 0.25 and 0.5: free, audio and note triggers; only 0.25 is audio.
    for (float source : {0.0f, 0.25f, 0.5f}) {
        plugin->setParameter(8, source);
        const bool audio = source == 0.25f;
        SCOPED_TRACE(audio ? "audio" : "another source");
        const uint32_t outermost = cellShown(65);
        if (audio) {
            EXPECT_EQ(outermost, 0x9F9B9Fu) << "the marker in full";
        } else {
            EXPECT_NE(outermost, 0x9F9B9Fu);
            // For other sources that cell is neither the full marker nor the bare panel, so it is
            // drawn dimmed.
            EXPECT_NE(outermost, panel.at(65, 85)) << "a dim cell over the screen";
        }
        EXPECT_EQ(cellShown(250 - 11 + 2), 0x9F9B9Fu) << "the innermost cell at full";
    }
    plugin->dispatch(effEditClose);
}

TEST_F(EditorInHost, ChangesWhileClosedTouchNoViewAndShowAtTheNextOpen) {
    plugin->setParameter(8, kNoteTrig);
    plugin->setParameter(13, kTrigCountOf3);
    plugin->setParameter(15, 0.0f);
    ASSERT_NE(openEditor(), 0u);
    plugin->dispatch(effEditClose);

    // Automation, a counted trigger and a controller message while closed.
    plugin->setParameter(15, 1.0f);
    plugin->setParameter(2, 0.25f);
    noteTriggers(1);
    controller(21, 0);
    // Idle while closed must neither apply nor lose what the next open shows.
    for (int i = 0; i < 3; ++i) plugin->dispatch(effEditIdle);

    const Window editor = openEditor();
    ASSERT_NE(editor, 0u);
    const Artwork sumInputs("10002.png");
    const Snapshot shown(display, editor);
    // Sum Inputs shows on, from the automation of parameter 15 made while closed.
    EXPECT_EQ(shown.at(250, 35), sumInputs.at(13, 30)) << "Sum Inputs shows on";
    // The one counted trigger while closed shows as 01 of 3.
    EXPECT_TRUE(showsCount(editor, "01/03"));
    EXPECT_EQ(plugin->paramDisplay(2), "025");
    EXPECT_TRUE(showsReadOut(editor, 2, CRect(152, 184, 212, 216)));
    plugin->dispatch(effEditClose);
}

TEST_F(EditorInHost, AHundredOpenCloseCyclesLeaveNothingBehind) {
    // The sanitizer build finds any leak at exit; here the heap must not grow.
    auto heap = [] {
        // Heap in use: allocated small blocks plus mmapped blocks, from glibc's mallinfo2.
        const struct mallinfo2 m = mallinfo2();
        return static_cast<long long>(m.uordblks + m.hblkhd);
    };
    long long settled = 0;
    for (int round = 0; round < 100; ++round) {
        // The first ten rounds let one-time allocations happen; growth is measured over the other
        // 90.
        if (round == 10) settled = heap();
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
        plugin->setParameter(15, round % 2 ? 1.0f : 0.0f);
        plugin->dispatch(effEditIdle);
        plugin->dispatch(effEditClose);
    }
    EXPECT_TRUE(children().empty());
    EXPECT_LT(heap() - settled, 64 * 1024) << "bytes kept by 90 cycles";
}

TEST(EditorWithoutDisplay, OpenFailsCleanlyAndTheRectStillAnswers) {
    const char* saved = std::getenv("DISPLAY");
    const std::string keep = saved ? saved : "";
    // No X server runs on display :65000, so the plug-in cannot open a connection there.
    setenv("DISPLAY", ":65000", 1);  // no server there
    std::string error;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    ASSERT_TRUE(plugin) << error;
    ERect* rect = nullptr;
    EXPECT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
    // Open fails with 0 both for a made-up parent and for null, while getRect, idle and close stay
    // usable.
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 0);
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, nullptr), 0);
    plugin->dispatch(effEditIdle);
    plugin->dispatch(effEditClose);
    plugin->close();
    // Puts DISPLAY back as it was for the tests that follow.
    if (saved) setenv("DISPLAY", keep.c_str(), 1);
    else unsetenv("DISPLAY");
}

}  // namespace
