// What a careless or hostile host can hand the LV2 plug-ins: unusable sample
// rates, port values out of range or NaN, no atom port, no URID map, ports
// left unconnected. Nothing crashes; each case behaves as its sound twin.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lv2/orbisto_lv2_uris.h"
#include "tests/lv2/twin_render.h"

namespace {

using namespace orbisto_lv2;

lv2rig::World& world() {
    static lv2rig::World w(ORBISTO_LV2_BUNDLE_DIR);
    return w;
}

bool allFinite(const twin::Audio& a) {
    for (size_t i = 0; i < a.left.size(); ++i)
        if (!std::isfinite(a.left[i]) || !std::isfinite(a.right[i])) return false;
    return true;
}

twin::Script shortScript(bool mono) {
    twin::Script s = twin::busyScript(mono);
    s.frames = 22050;
    s.changes.clear();
    return s;
}

TEST(Lv2BadInput, UnusableSampleRatesGetNoInstance) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const char* uri : {ORBISTO_LV2_STEREO_URI, ORBISTO_LV2_MONO_URI})
        for (double rate : {0.0, -0.0, -44100.0, std::nan(""), inf, -inf, 1e-320}) {
            lv2rig::Instance instance(world(), uri, rate);
            EXPECT_FALSE(instance.ok()) << uri << " at " << rate;
        }
}

// A value past a port's range acts as the range's end; NaN is no value and
// changes nothing; the output stays finite.
TEST(Lv2BadInput, OutOfRangePortsActAsTheirLimitsAndNanChangesNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        uint32_t port;
        float bad;
        float same;  // NaN: as if nothing had changed
    };
    const std::vector<Case> table = {
        {2, 1e9f, 100.0f},  {2, -5.0f, 0.0f},     {2, inf, 100.0f},  {2, -inf, 0.0f},
        {2, nan, nan},      {6, 57.0f, 10.0f},    {6, -3.0f, 0.0f},  {7, 9.5f, 3.0f},
        {8, nan, nan},      {9, 12.0f, 0.0f},     {13, 0.0f, 1.0f},  {13, 99.0f, 16.0f},
        {kRateNotePort, 99.0f, 17.0f},            {kRateNotePort, -1.0f, 0.0f},
        {kTempoSyncPort, 7.0f, 1.0f},             {kTempoSyncPort, nan, nan},
        {10, 1e30f, 20100.0f},
    };
    for (bool mono : {false, true}) {
        twin::Script base = shortScript(mono);
        const int64_t at = base.blockStarts()[20];
        for (const Case& c : table) {
            SCOPED_TRACE(testing::Message() << "port " << c.port << " = " << c.bad << (mono ? " mono" : ""));
            twin::Script bad = base, same = base;
            bad.changes = {{at, c.port, c.bad}};
            if (!std::isnan(c.same)) same.changes = {{at, c.port, c.same}};
            const twin::Audio a = twin::renderLv2(world(), bad, 1);
            EXPECT_TRUE(allFinite(a));
            EXPECT_EQ(twin::firstDifference(a, twin::renderLv2(world(), same, 1)), "");
        }
    }
}

// Without the atom port, or without a URID map to read it, the plug-in runs
// as Orbisto.so does under a host without time info that sends no MIDI.
TEST(Lv2BadInput, WithoutTheAtomPortItRunsAsWithoutTimeInfoAndMidi) {
    for (bool mono : {false, true}) {
        for (int program : {0, 19, 21}) {  // synced, note trig, pan cc
            SCOPED_TRACE(testing::Message() << "program " << program << (mono ? " mono" : ""));
            twin::Script script = twin::busyScript(mono);
            twin::Script plain = script;
            plain.transport = false;
            plain.midi.clear();
            const twin::Audio vst = twin::renderVst(plain, program);
            twin::Lv2Setup noAtoms;
            noAtoms.unconnected = {kControlPort, kNotifyPort};
            EXPECT_EQ(twin::firstDifference(vst, twin::renderLv2(world(), script, program, noAtoms)), "");
            twin::Lv2Setup noMap;
            noMap.uridMap = false;
            EXPECT_EQ(twin::firstDifference(vst, twin::renderLv2(world(), script, program, noMap)), "");
        }
    }
}

TEST(Lv2BadInput, UnconnectedPortsAreSilenceInNowhereOutAndHeldValues) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "stereo");
        const twin::Script script = shortScript(mono);
        const uint32_t firstOut = firstAudioOutput(mono);

        // No audio in: silence in, silence out.
        twin::Lv2Setup noInputs;
        for (uint32_t port = kFirstAudioPort; port < firstOut; ++port) noInputs.unconnected.push_back(port);
        const twin::Audio silent = twin::renderLv2(world(), script, 1, noInputs);
        for (size_t i = 0; i < silent.left.size(); ++i) {
            ASSERT_EQ(silent.left[i], 0.0f);
            ASSERT_EQ(silent.right[i], 0.0f);
        }

        // One output missing: the other one is as it would be. The plug-in
        // then runs shorter blocks, and the oscillator's phase wraps at block
        // ends, so the last bits may differ.
        twin::Lv2Setup noLeft;
        noLeft.unconnected = {firstOut};
        const twin::Audio full = twin::renderLv2(world(), script, 1);
        const twin::Audio half = twin::renderLv2(world(), script, 1, noLeft);
        for (size_t i = 0; i < full.right.size(); ++i)
            ASSERT_NEAR(half.right[i], full.right[i], 1e-3f) << i;

        // No control inputs: the effect keeps the values it has (program 0's).
        twin::Lv2Setup noControls;
        for (uint32_t port = 0; port < kNumControlInputs; ++port) noControls.unconnected.push_back(port);
        EXPECT_EQ(twin::firstDifference(twin::renderLv2(world(), script, -1, noControls),
                                        twin::renderLv2(world(), script, -1)),
                  "");

        // Nothing connected at all, and blocks of no frames.
        lv2rig::Instance bare(world(), mono ? ORBISTO_LV2_MONO_URI : ORBISTO_LV2_STEREO_URI, 44100.0);
        for (uint32_t port = 0; port < numPorts(mono); ++port) bare.disconnect(port);
        bare.run(nullptr, nullptr, nullptr, nullptr, 1000);
        bare.run(nullptr, nullptr, nullptr, nullptr, 0);
        lv2rig::Instance zero(world(), mono ? ORBISTO_LV2_MONO_URI : ORBISTO_LV2_STEREO_URI, 44100.0);
        zero.addMidi(0, 0x90, 60, 100);
        zero.run(nullptr, nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(zero.output(kTrigTotalPort), 1.0f);
    }
}

}  // namespace
