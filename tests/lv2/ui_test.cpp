// The LV2 UI as a host embedding X11 UIs meets it: found through lilv,
// loaded through suil into a window under Xvfb next to the DSP, showing the
// VST 2.4 editor's panel pixel for pixel, writing ports (inside touch) for
// drags, menus and buttons, following the host's port changes and the
// plug-in's outputs, learning through messages, and closing cleanly.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/ui/ui.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/ckrob_count_display.h"
#include "lv2/port_map.h"
#include "tests/editor/xvfb_server.h"
#include "tests/lv2/ui_host.h"
#include "tests/midi/temp_folder.h"
#include "tools/vsthost/vst_host.h"

// Xlib's macros come last.
#include "tests/editor/panel_pixels.h"
#include <X11/keysym.h>

namespace {

using namespace orbisto_lv2;
using panel_pixels::Snapshot;

const std::string kUiLibrary = std::string(ORBISTO_LV2_BUNDLE_DIR) + "/" ORBISTO_LV2_UI_BINARY;
const CRect kPanDisplay(36, 70, 464, 155);

int xErrors = 0;
int recordError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

lv2rig::World& world() {
    static lv2rig::World w(ORBISTO_LV2_BUNDLE_DIR);
    return w;
}

std::string presetUri(int program) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", program + 1);
    return std::string(ORBISTO_LV2_STEREO_URI ORBISTO_LV2_PRESET_INFIX) + number;
}

int openFileCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}

// How a host offers the UI, without showing it.
TEST(Lv2UiBundle, BothPluginsOfferOneX11UiThatNeedsNoInstanceAccess) {
    lv2rig::World& w = world();
    for (const char* uri : {ORBISTO_LV2_STEREO_URI, ORBISTO_LV2_MONO_URI}) {
        SCOPED_TRACE(uri);
        LilvUIs* uis = lilv_plugin_get_uis(w.plugin(uri));
        ASSERT_EQ(lilv_uis_size(uis), 1u);
        const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
        EXPECT_STREQ(lilv_node_as_uri(lilv_ui_get_uri(ui)), ORBISTO_LV2_UI_URI);
        const LilvNode* type = nullptr;
        EXPECT_EQ(lilv_ui_is_supported(ui, suil_ui_supported, w.uri(LV2_UI__X11UI), &type), 1u)
            << "embedded as it is, with no wrapper";
        char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        EXPECT_EQ(std::string(binary), kUiLibrary);
        lilv_free(binary);

        const auto objects = [&](const char* predicate) {
            std::set<std::string> found;
            LilvNodes* nodes = lilv_world_find_nodes(w.get(), lilv_ui_get_uri(ui), w.uri(predicate), nullptr);
            LILV_FOREACH (nodes, i, nodes) found.insert(lilv_node_as_uri(lilv_nodes_get(nodes, i)));
            lilv_nodes_free(nodes);
            return found;
        };
        EXPECT_EQ(objects(LV2_CORE__requiredFeature),
                  (std::set<std::string>{LV2_UI__idleInterface, LV2_UI__parent, LV2_URID__map}));
        EXPECT_EQ(objects(LV2_CORE__optionalFeature),
                  (std::set<std::string>{LV2_UI__noUserResize, LV2_UI__resize, LV2_UI__touch}));
        EXPECT_EQ(objects(LV2_CORE__extensionData), (std::set<std::string>{LV2_UI__idleInterface}));

        // The outputs the panel shows and the notify port, for this plug-in.
        std::set<std::string> notified;
        LilvNodes* notes = lilv_world_find_nodes(w.get(), lilv_ui_get_uri(ui), w.uri(LV2_UI__portNotification), nullptr);
        LILV_FOREACH (nodes, i, notes) {
            const LilvNode* note = lilv_nodes_get(notes, i);
            LilvNode* plugin = lilv_world_get(w.get(), note, w.uri(LV2_UI__plugin), nullptr);
            LilvNode* symbol = lilv_world_get(w.get(), note, w.uri(LV2_CORE__symbol), nullptr);
            LilvNode* protocol = lilv_world_get(w.get(), note, w.uri(LV2_UI__protocol), nullptr);
            if (plugin && symbol && protocol && std::string(lilv_node_as_uri(plugin)) == uri)
                notified.insert(std::string(lilv_node_as_string(symbol)) + " " + lilv_node_as_uri(protocol));
            lilv_node_free(plugin);
            lilv_node_free(symbol);
            lilv_node_free(protocol);
        }
        lilv_nodes_free(notes);
        std::set<std::string> expected{std::string("notify ") + LV2_ATOM__eventTransfer};
        for (uint32_t port = kFirstOutputPort; port < kFirstOutputPort + kNumControlOutputs; ++port)
            expected.insert(PortMap::instance().output(port).symbol + " " + LV2_UI__floatProtocol);
        EXPECT_EQ(notified, expected);
        lilv_uis_free(uis);
    }

    // One entry point; the panel without the engine (which only the DSP library has).
    EXPECT_EQ(lv2rig::commandLines("nm -D --defined-only " + kUiLibrary + " | awk '{print $3}'"),
              (std::set<std::string>{"lv2ui_descriptor"}));
    EXPECT_TRUE(lv2rig::commandLines("nm -C " + kUiLibrary + " | grep -E 'Orbisto::|OrbistoLv2Plugin'").empty());
    EXPECT_FALSE(lv2rig::commandLines("nm -C " + kUiLibrary + " | grep 'OrbistoEditor::open'").empty());
    void* library = dlopen(kUiLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto descriptor = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor(0)->URI, ORBISTO_LV2_UI_URI);
    EXPECT_EQ(descriptor(1), nullptr);
    dlclose(library);
}

class Lv2UiInHost : public ::testing::Test {
protected:
    Lv2UiInHost() : dataDir("ORBISTO_DATA_DIR", dataFolder.path().c_str()) {}

    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "Xvfb is not available";
        setenv("DISPLAY", server.display().c_str(), 1);
        xErrors = 0;
        previousHandler = XSetErrorHandler(recordError);
        display = XOpenDisplay(server.display().c_str());
        ASSERT_NE(display, nullptr);
        input.display = display;
        parent = makeParent(0, 0);
        dsp = std::make_unique<lv2rig::Instance>(world(), ORBISTO_LV2_STEREO_URI, 44100.0);
        ASSERT_TRUE(dsp->ok());
    }

    void TearDown() override {
        if (vst) vst->close();
        dsp.reset();
        if (display) {
            XSync(display, False);
            XCloseDisplay(display);
        }
        XSetErrorHandler(previousHandler);
        EXPECT_EQ(xErrors, 0);
    }

    Window makeParent(int x, int y) {
        const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, 500, 349, 0, 0, 0);
        XMapWindow(display, w);
        XSync(display, False);
        return w;
    }
    std::vector<Window> children(Window w) { return panel_pixels::childWindows(display, w); }

    // A host's UI as it opens: every control input's value, then a cycle.
    std::unique_ptr<lv2rig::UiHost> openUi(Window in, lv2rig::Instance& instance, bool touch = true) {
        auto ui = std::make_unique<lv2rig::UiHost>(world(), instance, in, touch);
        if (!ui->ok()) return ui;
        ui->sendAllControls();
        ui->runBlock();
        idle(*ui);
        return ui;
    }
    void idle(lv2rig::UiHost& ui, int times = 3) {
        for (int i = 0; i < times; ++i) {
            EXPECT_EQ(ui.idle(), 0);
            XSync(display, False);
        }
    }
    // Long enough for the pan display's 24 ms timer to come round.
    void idleThroughTimer(lv2rig::UiHost& ui) {
        for (int i = 0; i < 3; ++i) {
            usleep(30000);
            idle(ui, 1);
        }
    }
    void click(lv2rig::UiHost& ui, int x, int y, std::vector<KeySym> held = {}) {
        input.pointerTo(x, y);
        for (KeySym k : held) input.key(k, true);
        input.button(true);
        input.button(false);
        for (KeySym k : held) input.key(k, false);
        idle(ui);
    }

    // The VST 2.4 editor for comparison, opened in `in`.
    Window openVstEditor(Window in) {
        if (!vst) {
            std::string error;
            vst = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
            if (!vst) return 0;
            vst->start(44100, 64);
        }
        if (vst->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(in)) != 1) return 0;
        idleVst();
        const std::vector<Window> kids = children(in);
        return kids.size() == 1 ? kids[0] : 0;
    }
    void idleVst() {
        for (int i = 0; i < 3; ++i) {
            vst->dispatch(effEditIdle);
            XSync(display, False);
        }
    }

    // Pixels that differ between two windows' snapshots in `area`, or outside it.
    static int differing(const Snapshot& a, const Snapshot& b, const CRect& area, bool inside) {
        int count = 0;
        for (int y = 0; y < panel_pixels::kHeight; ++y)
            for (int x = 0; x < panel_pixels::kWidth; ++x)
                if (area.pointInside(CPoint(x, y)) == inside) count += a.at(x, y) != b.at(x, y);
        return count;
    }
    ::testing::AssertionResult showsCount(Window w, const char* text) {
        const panel_pixels::PanelFont label(20001);
        CKROBCountDisplay view(CRect(427, 222, 522, 245), nullptr, 19, label.font);
        view.setText(text);
        const panel_pixels::ExpectedPanel expected(view);
        const Snapshot shown(display, w);
        int count = 0;
        for (int y = 222; y < 245; ++y)
            for (int x = 427; x < 500; ++x) count += shown.at(x, y) != expected.at(x, y);
        if (count == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << count << " pixels differ from \"" << text << "\"";
    }

    TempFolder dataFolder;
    ScopedEnv dataDir;
    XvfbServer server;
    XErrorHandler previousHandler = nullptr;
    Display* display = nullptr;
    panel_pixels::XInput input{nullptr};
    Window parent = 0;
    std::unique_ptr<lv2rig::Instance> dsp;
    std::unique_ptr<vsthost::Plugin> vst;
};

// The same values in both formats: a program's preset, then host changes
// that reach the UI as port events while it is open. The VST 2.4 effect gets
// the normalized values the ports give (a stepped port holds its step), and
// the panels are the same pixel for pixel (the pan display aside: the
// engines here ran differently).
TEST_F(Lv2UiInHost, ShowsThePanelOfTheVstEditorForTheSameValues) {
    struct Change {
        uint32_t port;
        float value;
    };
    struct Case {
        int program;
        std::vector<Change> changes;
        const char* what;
    };
    const std::vector<Case> cases = {
        {0, {}, "synced, free"},
        {14, {}, "synced, audio trigger, a count"},
        {21, {{7, 3.0f}}, "pan cc dims; pan law linear"},
        {1, {{1, 1.0f}, {16, 9.0f}, {2, 25.0f}}, "sync switched on, a note value, depth"},
        {20, {{8, 2.0f}, {13, 5.0f}}, "note pos to note trig, count 5"},
    };
    const PortMap& map = PortMap::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv2rig::Instance instance(world(), ORBISTO_LV2_STEREO_URI, 44100.0);
        instance.applyPreset(presetUri(c.program));
        const Window vstParent = makeParent(0, 0);
        ASSERT_NE(openVstEditor(vstParent), 0u);
        const auto vstTakes = [&](uint32_t port, float value) {
            vst->setParameter(parameterOfPort(port), map.toNormalized(port, value));
        };
        for (uint32_t port = 1; port < kNumParameters; ++port) vstTakes(port, instance.control(port));
        const uint32_t ratePort = instance.control(kTempoSyncPort) > 0.5f ? kRateNotePort : kRatePort;
        vstTakes(ratePort, instance.control(ratePort));
        for (const Change& change : c.changes) vstTakes(change.port, change.value);
        idleVst();
        const Snapshot fromVst(display, children(vstParent).at(0));
        vst->dispatch(effEditClose);

        const Window lv2Parent = makeParent(0, 0);  // above the other
        auto ui = openUi(lv2Parent, instance);
        ASSERT_TRUE(ui->ok());
        EXPECT_EQ(ui->requestedWidth, 500);
        EXPECT_EQ(ui->requestedHeight, 349);
        ASSERT_EQ(children(lv2Parent), std::vector<Window>{ui->widget()});
        for (const Change& change : c.changes) ui->setControl(change.port, change.value);
        ui->runBlock();
        idle(*ui);
        const Snapshot fromLv2(display, ui->widget());
        EXPECT_EQ(differing(fromVst, fromLv2, kPanDisplay, false), 0);
        EXPECT_TRUE(ui->writes.empty()) << "the UI echoes nothing the host told it";
        ui.reset();
        XDestroyWindow(display, lv2Parent);
        XDestroyWindow(display, vstParent);
    }
}

// A drag is one touch of the port that shows the parameter; the plug-in holds
// the last value written (its answer to a state request says so).
TEST_F(Lv2UiInHost, DraggingAReadOutWritesItsPortInsideATouch) {
    struct Case {
        float tempoSync;
        int x;            // where the drag starts: a digit of the read-out
        uint32_t port;
        float direction;  // of the port value as the pointer goes up
        const char* what;
    };
    const panel_pixels::PanelFont value(20000);
    const int digit = value.font->getStringWidth("050") / 3;
    const std::vector<Case> cases = {
        {0.0f, 152 + 2 * digit + digit / 2, 2, 1.0f, "depth, steps of 1"},
        {1.0f, 45 + digit, kRateNotePort, -1.0f, "rate while synced: faster is a shorter note"},
    };
    auto ui = openUi(parent, *dsp);
    ASSERT_TRUE(ui->ok());
    ui->setControl(8, 0.0f);  // free: Rate and Depth are live
    ui->setControl(2, 50.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui->setControl(1, c.tempoSync);
        ui->runBlock();
        idle(*ui);
        const float before = dsp->control(c.port);
        ui->clearRecords();
        input.pointerTo(c.x, 205);
        input.button(true);
        idle(*ui, 1);
        for (int step = 1; step <= 4; ++step) {
            input.pointerTo(c.x, 205 - 5 * step);
            idle(*ui, 1);
        }
        input.button(false);
        idle(*ui);
        ASSERT_FALSE(ui->writes.empty());
        ASSERT_GE(ui->touches.size(), 2u);
        EXPECT_EQ(ui->touches.front(), std::make_pair(c.port, true));
        EXPECT_EQ(ui->touches.back(), std::make_pair(c.port, false));
        EXPECT_EQ(ui->touches.size(), 2u);
        for (const auto& w : ui->writes) EXPECT_EQ(w.port, c.port);
        const float last = ui->writes.back().value;
        EXPECT_GT((last - before) * c.direction, 0.0f) << "dragged up";
        EXPECT_EQ(dsp->control(c.port), last);
        if (c.port == 2) EXPECT_FLOAT_EQ(last, 54.0f);
        else EXPECT_EQ(last, std::floor(last)) << "a note value is a step";

        dsp->addMessage(0, ORBISTO_LV2__StateRequest);
        ui->runBlock();
        bool reported = false;
        for (const auto& change : dsp->changes())
            if (change.parameter == parameterOfPort(c.port)) {
                reported = true;
                EXPECT_EQ(change.port, static_cast<int32_t>(c.port));
                EXPECT_EQ(change.value, last);
            }
        EXPECT_TRUE(reported);
    }
    EXPECT_TRUE(ui->faults.empty());
}

// Menus and buttons are gestures of one write; a host without touch still
// gets the write.
TEST_F(Lv2UiInHost, MenuChoicesAndButtonsWriteTheirPorts) {
    struct Case {
        std::vector<std::pair<int, int>> path;  // press at the first point, release at the last
        uint32_t port;
        float written;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{{180, 232}, {180, 215}, {180, 129 + 3 * 23 + 4}}, 7, 3.0f, "pan law menu: linear"},
        {{{210, 35}}, 1, 1.0f, "tempo sync button"},
        {{{250, 35}}, 15, 1.0f, "sum inputs button"},
    };
    for (bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "with touch" : "without touch");
        lv2rig::Instance instance(world(), ORBISTO_LV2_STEREO_URI, 44100.0);
        auto ui = openUi(parent, instance, touch);
        ASSERT_TRUE(ui->ok());
        for (uint32_t port : {1u, 7u, 15u}) ui->setControl(port, 0.0f);
        ui->runBlock();
        idle(*ui);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ui->clearRecords();
            input.pointerTo(c.path.front().first, c.path.front().second);
            input.button(true);
            idle(*ui, 1);
            for (size_t i = 1; i < c.path.size(); ++i) {
                input.pointerTo(c.path[i].first, c.path[i].second);
                idle(*ui, 1);
            }
            input.button(false);
            idle(*ui);
            ASSERT_EQ(ui->writes.size(), 1u);
            EXPECT_EQ(ui->writes[0].port, c.port);
            EXPECT_EQ(ui->writes[0].value, c.written);
            EXPECT_EQ(instance.control(c.port), c.written);
            if (touch)
                EXPECT_EQ(ui->touches, (std::vector<std::pair<uint32_t, bool>>{{c.port, true},
                                                                               {c.port, false}}));
            else
                EXPECT_TRUE(ui->touches.empty());
            EXPECT_TRUE(ui->messages.empty());
        }
        ui.reset();
    }
}

// The pan display shows what the plug-in's outputs say: with both engines fed
// the same tone, it is the VST 2.4 editor's display, and not silence's.
TEST_F(Lv2UiInHost, ThePanDisplayFollowsTheOutputPorts) {
    dsp->applyPreset(presetUri(1));  // an audio trigger: the threshold is marked too
    auto ui = openUi(parent, *dsp);
    ASSERT_TRUE(ui->ok());
    idleThroughTimer(*ui);
    const Snapshot silent(display, ui->widget());

    const Window vstParent = makeParent(0, 251);  // clear of the UI's pan display
    const Window vstEditor = openVstEditor(vstParent);
    ASSERT_NE(vstEditor, 0u);
    vst->dispatch(effSetProgram, 0, 1);
    std::vector<float> silence(64, 0.0f), tone(64, 0.7f), outL(64), outR(64);
    float* ins[2] = {silence.data(), silence.data()};
    float* outs[2] = {outL.data(), outR.data()};
    vst->processReplacing(ins, outs, 64);  // the UI's first cycle ran silence
    for (int block = 0; block < 40; ++block) {
        ins[0] = ins[1] = tone.data();
        vst->processReplacing(ins, outs, 64);
        ui->runBlock(0.7f);
    }
    idleThroughTimer(*ui);
    for (int i = 0; i < 3; ++i) {
        usleep(30000);
        idleVst();
    }
    const Snapshot loud(display, ui->widget());
    const Snapshot fromVst(display, vstEditor);
    int moved = 0, unlike = 0;
    for (CCoord y = kPanDisplay.top; y < kPanDisplay.bottom; ++y)
        for (CCoord x = kPanDisplay.left; x < kPanDisplay.right; ++x) {
            moved += loud.at(x, y) != silent.at(x, y);
            unlike += loud.at(x, y) != fromVst.at(x, y);
        }
    EXPECT_GT(moved, 500);
    EXPECT_EQ(unlike, 0);
    vst->dispatch(effEditClose);
}

// Ctrl+Shift click asks the plug-in to learn; the outline follows its learn
// output; the learned controller's moves reach the port through the UI, also
// those made while no UI was open.
TEST_F(Lv2UiInHost, LearningRunsThroughMessagesAndTheLearnedControllerReachesThePort) {
    auto ui = openUi(parent, *dsp);
    ASSERT_TRUE(ui->ok());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, ORBISTO_LV2__StateRequest) << "sent as it opens";
    ui->setControl(8, 2.0f);  // note trig: Trig Invert is live
    ui->setControl(14, 0.0f);
    ui->runBlock();
    idle(*ui);
    const std::pair<int, int> edges[] = {{277, 35}, {303, 35}, {290, 25}, {290, 44}};
    const auto outlined = [&] {
        const Snapshot shown(display, ui->widget());
        int white = 0;
        for (auto [x, y] : edges) white += shown.at(x, y) == 0xFFFFFFu;
        return white == 4;
    };
    ui->clearRecords();
    click(*ui, 290, 35, {XK_Control_L, XK_Shift_L});
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, ORBISTO_LV2__StartLearn);
    EXPECT_EQ(ui->messages[0].parameter, 14);
    EXPECT_TRUE(ui->writes.empty() && ui->touches.empty()) << "a learn request is no edit";
    EXPECT_FALSE(outlined()) << "not before the plug-in listens";
    ui->runBlock();  // the worker starts the learn after this block
    ui->runBlock();
    idle(*ui);
    EXPECT_TRUE(outlined());

    const auto controller = [&](uint8_t value) {
        dsp->addMidi(0, 0xB0, 20, value);
        ui->runBlock();
        idle(*ui);
    };
    controller(0);
    controller(0);  // the same controller twice: learned
    EXPECT_FALSE(outlined());
    ui->clearRecords();
    controller(127);
    ASSERT_EQ(ui->writes.size(), 1u);
    EXPECT_EQ(ui->writes[0].port, 14u);
    EXPECT_EQ(dsp->control(14), 1.0f) << "the host sees the controller's change";

    // Moved again with no UI open: the port still says on until a UI opens.
    ui.reset();
    dsp->addMidi(0, 0xB0, 20, 0);
    std::vector<float> in(64), outL(64), outR(64);
    dsp->run(in.data(), in.data(), outL.data(), outR.data(), 64);
    EXPECT_EQ(dsp->control(14), 1.0f);
    ui = openUi(parent, *dsp);
    ASSERT_TRUE(ui->ok());
    ui->runBlock();  // the state request's answer
    EXPECT_EQ(dsp->control(14), 0.0f);
    ASSERT_FALSE(ui->writes.empty());
    EXPECT_EQ(ui->writes.back().port, 14u);
    for (const auto& w : ui->writes) EXPECT_EQ(w.port, 14u) << "only the port that was stale";
}

TEST_F(Lv2UiInHost, TheCountReadOutFollowsTheCounterPortsAndCtrlClickResets) {
    auto ui = openUi(parent, *dsp);
    ASSERT_TRUE(ui->ok());
    ui->setControl(8, 2.0f);  // note trig
    ui->setControl(13, 3.0f);
    ui->runBlock();
    idle(*ui);
    EXPECT_TRUE(showsCount(ui->widget(), "00/03"));
    for (int note = 0; note < 2; ++note) {
        dsp->addMidi(0, 0x90, 60, 100);
        ui->runBlock();
    }
    idle(*ui);
    EXPECT_TRUE(showsCount(ui->widget(), "02/03"));
    ui->clearRecords();
    click(*ui, 440, 232, {XK_Control_L});
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, ORBISTO_LV2__ResetCounter);
    EXPECT_TRUE(showsCount(ui->widget(), "00/03"));
    ui->runBlock();
    EXPECT_EQ(dsp->output(kTrigCounterPort), 0.0f);
    dsp->addMidi(0, 0x90, 60, 100);
    ui->runBlock();
    idle(*ui);
    EXPECT_TRUE(showsCount(ui->widget(), "01/03")) << "the plug-in counts on from the reset";
}

// Two UIs of two instances at once, each its own; closing one takes its
// window and its display connection; a UI whose window the host destroyed
// asks to be closed.
TEST_F(Lv2UiInHost, TwoUisAtOnceCloseCleanlyAndAGoneWindowAsksToClose) {
    const int filesBefore = openFileCount();
    lv2rig::Instance mono(world(), ORBISTO_LV2_MONO_URI, 48000.0);
    const Window otherParent = makeParent(300, 251);  // over the first one's corner
    auto first = openUi(parent, *dsp);
    auto second = openUi(otherParent, mono);
    ASSERT_TRUE(first->ok() && second->ok());
    EXPECT_EQ(children(parent).size(), 1u);
    EXPECT_EQ(children(otherParent).size(), 1u);

    first->setControl(7, 3.0f);  // linear in the first only
    idle(*first);
    idle(*second);
    const Snapshot a(display, first->widget());
    const Snapshot b(display, second->widget());
    EXPECT_GT(differing(a, b, CRect(137, 221, 232, 244), true), 50) << "each shows its own pan law";

    click(*first, 250, 35);                 // Sum Inputs of the first
    click(*second, 300 + 250, 251 + 35);    // and of the second
    idle(*first);
    ASSERT_EQ(first->writes.size(), 1u);
    ASSERT_EQ(second->writes.size(), 1u);
    EXPECT_EQ(dsp->control(15), 1.0f);
    EXPECT_EQ(mono.control(15), 1.0f);

    second.reset();
    EXPECT_TRUE(children(otherParent).empty());
    EXPECT_EQ(first->idle(), 0) << "the other UI carries on";
    XDestroyWindow(display, parent);
    XSync(display, False);
    EXPECT_NE(first->idle(), 0);
    first.reset();
    XDestroyWindow(display, otherParent);
    XSync(display, False);
    EXPECT_EQ(openFileCount(), filesBefore) << "the display connections are closed";
    parent = 0;

    // Without a parent window there is no UI.
    lv2rig::UiHost orphan(world(), *dsp, 0);
    EXPECT_FALSE(orphan.ok());
}

}  // namespace
