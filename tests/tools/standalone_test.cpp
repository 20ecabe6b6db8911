// orbisto-standalone as a user runs it, in its own virtual X server: the
// screenshot of the panel with the demo moving its pan display, closing the
// window from the window manager, and one-line errors for bad command lines.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/editor/xvfb_server.h"
#include "tests/tools/standalone_process.h"

// Xlib's macros come after the other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

namespace {

using namespace standalone_test;

std::string pluginArg() { return std::string("--plugin=") + ORBISTO_PLUGIN_PATH; }

class Standalone : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "Xvfb is not available";
        setenv("DISPLAY", server.display().c_str(), 1);
    }
    XvfbServer server;
};

uint32_t pixelAt(cairo_surface_t* s, int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] &
           0xFFFFFFu;
}

TEST_F(Standalone, SavesAScreenshotOfThePanelAndExits) {
    const std::string shot = ::testing::TempDir() + "standalone-shot.png";
    ::unlink(shot.c_str());
    Process run = spawn({pluginArg(), "--program", "5", "--screenshot", shot, "--after", "0.5"});
    ASSERT_EQ(waitFor(run), 0) << stderrOf(run);
    EXPECT_EQ(stderrOf(run), "");

    cairo_surface_t* taken = cairo_image_surface_create_from_png(shot.c_str());
    cairo_surface_t* panel = cairo_image_surface_create_from_png(
        (std::string(ORBISTO_SOURCE_DIR) + "/resources/DATA/10000.png").c_str());
    ASSERT_EQ(cairo_surface_status(taken), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(taken), 500);
    EXPECT_EQ(cairo_image_surface_get_height(taken), 349);
    // Where no view draws, the window shows the panel picture.
    for (auto [x, y] : {std::pair{5, 5}, std::pair{490, 340}, std::pair{10, 200},
                        std::pair{480, 180}, std::pair{150, 60}})
        EXPECT_EQ(pixelAt(taken, x, y), pixelAt(panel, x, y)) << x << "," << y;
    // The demo plays through it: the pan display's input row shows a level,
    // cells past the innermost lit brighter than the panel's screen beneath.
    int lit = 0;
    for (int cell = 1; cell < 30; ++cell) {
        for (int x : {250 - 11 - 6 * cell + 2, 250 + 6 + 6 * cell + 2}) {
            const uint32_t shown = pixelAt(taken, x, 85), beneath = pixelAt(panel, x, 85);
            lit += (shown & 0xFF) > (beneath & 0xFF) + 40;
        }
    }
    EXPECT_GT(lit, 0) << "no input level on the pan display";
    cairo_surface_destroy(taken);
    cairo_surface_destroy(panel);
    ::unlink(shot.c_str());
}

TEST_F(Standalone, ClosingTheWindowEndsItCleanly) {
    Process run = spawn({pluginArg()});
    ASSERT_GT(run.pid, 0);
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    const Window window = waitForWindow(display, "Orbisto");
    ASSERT_NE(window, 0u) << stderrOf(run);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // audio and idle running
    closeWindow(display, window);
    EXPECT_EQ(waitFor(run, 10), 0);
    EXPECT_EQ(stderrOf(run), "");
    XCloseDisplay(display);
}

TEST_F(Standalone, BadCommandLinesGetOneLineAndANonZeroExit) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{"--bogus"}, 2},
        {{"--program"}, 2},
        {{"--after", "1"}, 2},
        {{"--screenshot", "x.png"}, 2},
        {{"--screenshot", "x.jpg", "--after", "1"}, 2},
        {{"--screenshot", "x.png", "--after", "-1"}, 2},
        {{"--screenshot", "x.png", "--after", "soon"}, 2},
        {{"stray"}, 2},
        {{pluginArg(), "--program", "99"}, 2},
        {{pluginArg(), "--program", "no such program"}, 2},
        {{"--plugin", "/nonexistent/Orbisto.so"}, 5},
        {{pluginArg(), "--screenshot", "/nonexistent/dir/x.png", "--after", "0"}, 4},
    };
    for (const Case& c : cases) {
        Process run = spawn(c.args);
        const int code = waitFor(run);
        const std::string err = stderrOf(run);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(code, c.code) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("orbisto-standalone: ", 0), 0u) << err;
    }
    setenv("DISPLAY", ":65000", 1);  // no server there
    Process run = spawn({pluginArg()});
    EXPECT_EQ(waitFor(run), 7);
    const std::string err = stderrOf(run);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(StandaloneHelp, HelpExitsZero) {
    Process run = spawn({"--help"});
    EXPECT_EQ(waitFor(run), 0);
    EXPECT_EQ(stderrOf(run), "");
}

}  // namespace
