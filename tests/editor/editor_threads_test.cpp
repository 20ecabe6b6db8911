// The plug-in's editor open in a host window under Xvfb while another thread
// processes audio with automation of every parameter, counted note triggers
// and MIDI learn: the parameters, counts and learn marks it posts, and the
// levels the pan display polls, meet the editor's idle on the user-interface
// thread (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/editor/xvfb_server.h"
#include "tests/midi/temp_folder.h"
#include "tools/vsthost/vst_host.h"

// Xlib's macros come after the other headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

TEST(EditorThreads, AudioThreadPostsWhileTheEditorIdles) {
    XvfbServer server;
    if (!server.start()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", server.display().c_str(), 1);
    TempFolder data;
    setenv("ORBISTO_DATA_DIR", data.path().c_str(), 1);
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    const Window parent =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 500, 349, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);

    std::string error;
    vsthost::HostConfig config;
    config.recordRequests = false;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error, config);
    ASSERT_TRUE(plugin) << error;
    plugin->start(44100, 64);
    plugin->setParameter(8, 0.5f);  // note triggers, so the count controls are live
    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);

    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> in(64), outL(64), outR(64);
        float* ins[] = {in.data(), in.data()};
        float* outs[] = {outL.data(), outR.data()};
        // Long enough for the pan display's 24 ms timer to poll many times.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        for (int i = 0; i < 3000 || std::chrono::steady_clock::now() < until; ++i) {
            for (size_t s = 0; s < in.size(); ++s) in[s] = ((i + s) % 32 < 16 ? 0.2f : -0.2f) * (i % 5);
            // Every parameter of the panel, the trigger source and Tempo Sync included.
            plugin->setParameter(i % 16, static_cast<float>(i % 7) / 6.0f);
            plugin->setParameter(15, (i % 2) ? 1.0f : 0.0f);
            plugin->setParameter(13, static_cast<float>(i % 16) / 15.0f);
            if (i % 16 == 8) plugin->setParameter(8, 0.5f);  // back to note triggers
            std::vector<vsthost::MidiMessage> midi = {{0, 0x90, 60, 100}};
            if (i % 50 == 49) {  // a controller pair completes any learn going on
                midi.push_back({0, 0xB0, 20, 0});
                midi.push_back({0, 0xB0, 20, 0});
            }
            plugin->processEvents(midi);
            plugin->processReplacing(ins, outs, 64);
        }
        plugin->setParameter(15, 1.0f);
        done = true;
    });
    const int keycodeCtrl = XKeysymToKeycode(display, XK_Control_L);
    const int keycodeShift = XKeysymToKeycode(display, XK_Shift_L);
    XTestFakeMotionEvent(display, -1, 290, 35, 0);  // Trig Invert
    for (int round = 0; !done; ++round) {
        if (round % 20 == 0) {  // Ctrl+Shift click: learn Trig Invert again
            XTestFakeKeyEvent(display, keycodeCtrl, True, 0);
            XTestFakeKeyEvent(display, keycodeShift, True, 0);
            XTestFakeButtonEvent(display, 1, True, 0);
            XTestFakeButtonEvent(display, 1, False, 0);
            XTestFakeKeyEvent(display, keycodeShift, False, 0);
            XTestFakeKeyEvent(display, keycodeCtrl, False, 0);
            XSync(display, False);
        }
        plugin->dispatch(effEditIdle);
    }
    audio.join();
    plugin->dispatch(effEditIdle);
    plugin->dispatch(effEditClose);
    EXPECT_EQ(plugin->getParameter(15), 1.0f);
    plugin->close();
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
    unsetenv("ORBISTO_DATA_DIR");
}

}  // namespace
