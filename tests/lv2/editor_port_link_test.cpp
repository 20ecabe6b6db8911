// The UI's bookkeeping of the plug-in's ports, without a window: Rate by the
// port of the current mode (also when the plug-in reports Rate before the
// Tempo Sync that changes its port), port writes only where the host's value
// is stale, a gesture holding its parameter against late echoes, edits in the
// port's units, and bad values from a host changing nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "lv2/editor_port_link.h"
#include "lv2/port_map.h"

namespace {

using namespace orbisto_lv2;

// Records every call the link makes, in order, so tests can compare whole sequences; touchPort
// always answers true, so a false from beginEdit or endEdit comes from the link's own checks.
struct Recorder : EditorPortLink::Output {
    std::vector<std::pair<uint32_t, float>> writes;
    std::vector<std::pair<uint32_t, bool>> touches;
    std::vector<int32_t> learns;
    // Counts sendResetCounter calls; the trigger counter's reset has no port and travels only as
    // this message.
    int resets = 0;

    void writePort(uint32_t port, float value) override { writes.emplace_back(port, value); }
    bool touchPort(uint32_t port, bool grabbed) override {
        touches.emplace_back(port, grabbed);
        return true;
    }
    void sendStartLearn(int32_t parameter) override { learns.push_back(parameter); }
    void sendResetCounter() override { ++resets; }
};

// The shared port map, used to turn a port value into the normalized value the plug-in would
// report with it.
const PortMap& map() { return PortMap::instance(); }

TEST(EditorPortLink, RateFollowsThePortOfTheCurrentModeAndTheOtherWaits) {
    Recorder out;
    EditorPortLink link(out);
    // Tempo Sync off first, so parameter 0 (Rate) reads the Hz port.
    link.portChanged(kTempoSyncPort, 0.0f);
    link.portChanged(kRatePort, 2.0f);
    EXPECT_NEAR(link.getEditorValue(0), 2.0f, 1e-4f) << "Hz";
    // While free, the note-value port's 5 is stored but not shown.
    link.portChanged(kRateNotePort, 5.0f);
    EXPECT_NEAR(link.getEditorValue(0), 2.0f, 1e-4f);
    link.portChanged(kTempoSyncPort, 1.0f);
    EXPECT_EQ(link.getEditorValue(0), 5.0f) << "the note value";
    link.portChanged(kRatePort, 7.0f);
    EXPECT_EQ(link.getEditorValue(0), 5.0f);
    link.portChanged(kTempoSyncPort, 0.0f);
    EXPECT_NEAR(link.getEditorValue(0), 7.0f, 1e-4f);
    EXPECT_TRUE(out.writes.empty()) << "the host's own values go nowhere";
}

// The plug-in reports parameters in index order: Rate (by the port of the
// new mode) before the Tempo Sync that switches to it.
TEST(EditorPortLink, ParameterChangesWriteOnlyStalePortsInThePluginsOrder) {
    Recorder out;
    EditorPortLink link(out);
    link.portChanged(kTempoSyncPort, 0.0f);
    link.portChanged(kRateNotePort, 3.0f);
    link.portChanged(kRatePort, 2.0f);
    // The normalized value that goes with note 9, as the plug-in would send it.
    const float note9 = map().toNormalized(kRateNotePort, 9.0f);
    // Rate arrives by the note-value port while Tempo Sync is still 0: the stale note port (3) is
    // written with 9, but the panel keeps showing the 2 Hz port.
    link.parameterChanged(0, note9, kRateNotePort, 9.0f);
    EXPECT_NEAR(link.getEditorValue(0), 2.0f, 1e-4f) << "still free";
    // Tempo Sync 1 then switches the read-out to the note port, which already holds 9.
    link.parameterChanged(1, 1.0f, kTempoSyncPort, 1.0f);
    EXPECT_EQ(link.getEditorValue(0), 9.0f);
    const std::vector<std::pair<uint32_t, float>> expected = {{kRateNotePort, 9.0f},
                                                              {kTempoSyncPort, 1.0f}};
    EXPECT_EQ(out.writes, expected);

    // The same again (a state request's answer): the ports say so already.
    link.parameterChanged(0, note9, kRateNotePort, 9.0f);
    link.parameterChanged(1, 1.0f, kTempoSyncPort, 1.0f);
    // Parameter 2 echoed with the value its port already holds round-trips through the map and
    // must not write either.
    link.parameterChanged(2, map().toNormalized(2, link.portValue(2)), 2, link.portValue(2));
    EXPECT_EQ(out.writes, expected);
}

TEST(EditorPortLink, AGestureHoldsItsParameterAgainstLateEchoes) {
    Recorder out;
    EditorPortLink link(out);
    // The host's value for port 2 before the gesture.
    link.portChanged(2, 50.0f);
    // Starting the gesture touches port 2 (grabbed true).
    EXPECT_TRUE(link.beginEdit(2));
    // The user's edit, the one write expected.
    link.setParameterAutomated(2, 55.0f);
    link.portChanged(2, 50.0f);  // the host echoes an earlier write late
    // A parameter report of 30 during the gesture is neither shown nor written, since the port
    // would then disagree with the user's 55.
    link.parameterChanged(2, map().toNormalized(2, 30.0f), 2, 30.0f);
    EXPECT_FLOAT_EQ(link.getEditorValue(2), 55.0f);
    EXPECT_TRUE(link.endEdit(2));
    ASSERT_EQ(out.writes.size(), 1u) << "only the user's own";
    EXPECT_FLOAT_EQ(out.writes[0].second, 55.0f);
    EXPECT_EQ(out.touches, (std::vector<std::pair<uint32_t, bool>>{{2, true}, {2, false}}));
    // With the gesture ended, host values show again.
    link.portChanged(2, 40.0f);
    EXPECT_FLOAT_EQ(link.getEditorValue(2), 40.0f);

    // A synced Rate's gesture touches the note-value port, start to end.
    link.portChanged(kTempoSyncPort, 1.0f);
    // Only the touches of the synced gesture are checked below.
    out.touches.clear();
    link.beginEdit(0);
    link.endEdit(0);
    EXPECT_EQ(out.touches, (std::vector<std::pair<uint32_t, bool>>{{kRateNotePort, true},
                                                                   {kRateNotePort, false}}));
}

// The editor's domain (units for read-outs, normalized for the rest) to the
// port of the parameter in its units; a stepped port takes its step.
TEST(EditorPortLink, EditsWriteTheParametersPortInItsUnits) {
    // One edit: the Tempo Sync mode, the parameter and its editor value, then the port and value
    // expected in the single write and the read-out afterwards.
    struct Case {
        float tempoSync;
        int32_t index;
        float editorValue;
        uint32_t port;
        float written;
        // For stepped ports the read-out is normalized, so it differs from the written count or
        // menu entry.
        float shown;  // what the panel then shows: the plug-in's view of the port value
        const char* what;
    };
    const std::vector<Case> cases = {
        {0.0f, 0, 2.0f, kRatePort, 2.0f, 2.0f, "rate in Hz"},
        {1.0f, 0, 3.0f, kRateNotePort, 3.0f, 3.0f, "rate as a note value"},
        {0.0f, 9, -12.5f, 9, -12.5f, -12.5f, "threshold in dB"},
        {0.0f, 13, 2.0f / 15.0f, 13, 3.0f, 2.0f / 15.0f, "count slider: a whole count"},
        {0.0f, 13, 0.19f, 13, 4.0f, 3.0f / 15.0f, "count slider between counts: the nearest"},
        {0.0f, 7, 1.0f, 7, 3.0f, 1.0f, "pan law menu: its last entry"},
        {0.0f, 15, 1.0f, 15, 1.0f, 1.0f, "sum inputs button"},
    };
    // Each case gets a fresh link and recorder, so writes from one case cannot count in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder out;
        EditorPortLink link(out);
        link.portChanged(kTempoSyncPort, c.tempoSync);
        link.setParameterAutomated(c.index, c.editorValue);
        ASSERT_EQ(out.writes.size(), 1u);
        EXPECT_EQ(out.writes[0].first, c.port);
        // Example: 0.19 × 15 = 2.85 rounds to step 3, written as 4 and shown as 3/15, one step
        // above the 2/15 that writes 3.
        EXPECT_NEAR(out.writes[0].second, c.written, 1e-4f);
        // The link keeps exactly what it wrote as the port's value.
        EXPECT_EQ(link.portValue(c.port), out.writes[0].second);
        EXPECT_NEAR(link.getEditorValue(c.index), c.shown, 1e-5f);
    }
}

TEST(EditorPortLink, OutputsFeedThePanDisplayAndTheCountAndRequestsBecomeMessages) {
    Recorder out;
    EditorPortLink link(out);
    // Nine display values, the last being the threshold mark.
    float state[9];
    link.getDisplayState(&state[0], &state[1], &state[2], &state[3], &state[4], &state[5],
                         &state[6], &state[7], &state[8]);
    EXPECT_EQ(state[8], -1.0f) << "no threshold marked before the plug-in says";
    // Feeds output ports kFirstOutputPort to kFirstOutputPort + 8 with 0.1 to 0.9, one per display
    // value in order.
    for (uint32_t i = 0; i < 9; ++i) link.portChanged(kFirstOutputPort + i, 0.1f * (i + 1));
    link.getDisplayState(&state[0], &state[1], &state[2], &state[3], &state[4], &state[5],
                         &state[6], &state[7], &state[8]);
    for (uint32_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(state[i], 0.1f * (i + 1)) << i;
    // All-null targets must be accepted and write nothing.
    link.getDisplayState(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr);

    link.portChanged(kTrigCounterPort, 2.0f);
    link.portChanged(kTrigTotalPort, 3.0f);
    // Counter and total come from their output ports as whole numbers.
    EXPECT_EQ(link.getTrigCounter(), 2);
    EXPECT_EQ(link.getTrigCount(), 3);
    // Zeroes the counter at once, without waiting for the plug-in's port, and sends one reset
    // message.
    link.resetTrigCounter();
    EXPECT_EQ(link.getTrigCounter(), 0);
    EXPECT_EQ(out.resets, 1);
    link.startMidiLearn(5);
    link.startMidiLearn(18);  // the pan display: no parameter
    EXPECT_EQ(out.learns, std::vector<int32_t>{5});
}

TEST(EditorPortLink, BadValuesFromAHostChangeNothing) {
    // Each call is run on a new link and compared with an untouched one.
    const std::vector<std::pair<const char*, std::function<void(EditorPortLink&)>>> calls = {
        {"NaN port value", [](EditorPortLink& l) { l.portChanged(2, NAN); }},
        {"unknown port", [](EditorPortLink& l) { l.portChanged(99, 1.0f); }},
        {"negative parameter", [](EditorPortLink& l) { l.parameterChanged(-1, 0.5f, 2, 50.0f); }},
        {"parameter 16", [](EditorPortLink& l) { l.parameterChanged(16, 0.5f, 2, 50.0f); }},
        {"NaN normalized", [](EditorPortLink& l) { l.parameterChanged(2, NAN, 2, 50.0f); }},
        {"normalized above 1", [](EditorPortLink& l) { l.parameterChanged(2, 1.5f, 2, 150.0f); }},
        {"another parameter's port", [](EditorPortLink& l) { l.parameterChanged(2, 0.5f, 3, 50.0f); }},
        {"an output port", [](EditorPortLink& l) { l.parameterChanged(2, 0.5f, 20, 50.0f); }},
        {"NaN value", [](EditorPortLink& l) { l.parameterChanged(2, 0.5f, 2, NAN); }},
        {"edit of no parameter", [](EditorPortLink& l) { l.setParameterAutomated(16, 0.5f); }},
        {"NaN edit", [](EditorPortLink& l) { l.setParameterAutomated(2, NAN); }},
        {"NaN counter", [](EditorPortLink& l) { l.portChanged(kTrigCounterPort, NAN); }},
        {"huge total", [](EditorPortLink& l) { l.portChanged(kTrigTotalPort, 1e30f); }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        Recorder out;
        EditorPortLink link(out);
        // A second link that only reads, as the reference for defaults.
        EditorPortLink fresh(out);
        call(link);
        EXPECT_TRUE(out.writes.empty());
        for (int32_t i = 0; i < kNumParameters; ++i)
            EXPECT_EQ(link.getEditorValue(i), fresh.getEditorValue(i)) << i;
        for (uint32_t port = 0; port < kNumControlInputs; ++port)
            EXPECT_EQ(link.portValue(port), fresh.portValue(port)) << port;
        // The counter starts at 0 and no bad value may move it.
        EXPECT_EQ(link.getTrigCounter(), 0);
        EXPECT_EQ(link.getTrigCount(), fresh.getTrigCount());
        // A parameter beyond the last is refused after any bad call.
        EXPECT_FALSE(link.beginEdit(17));
    }
}

}  // namespace
