// The DSP side of the editor protocol: learning a controller by message, the
// learn state and trigger counter as outputs, parameter changes a learned
// controller makes reaching the editor as messages whose port write is no
// change, the state request, the pan display's values, and run() allocating
// nothing while doing all that.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "engine/factory_programs.h"
#include "lv2/port_map.h"
#include "tests/lv2/twin_render.h"
#include "tests/midi/realtime_guard.h"
#include "tests/midi/temp_folder.h"
#include "tools/vsthost/vst_host.h"

namespace {

using namespace orbisto_lv2;

constexpr uint32_t kBlock = 64;
constexpr float kMidiScale = 0.007874016f;

class Lv2Protocol : public ::testing::Test {
protected:
    Lv2Protocol() : dataDir_("ORBISTO_DATA_DIR", folder_.path().c_str()) {}
    static lv2rig::World& world() {
        static lv2rig::World w(ORBISTO_LV2_BUNDLE_DIR);
        return w;
    }
    // One block of a steady tone through the instance.
    void run(lv2rig::Instance& lv2, float level = 0.5f) {
        std::vector<float> in(kBlock, level);
        lv2.run(in.data(), in.data(), outL_, outR_, kBlock);
    }
    std::string assignmentsFile() const { return folder_ / "Orbisto MIDI Assignments.txt"; }

    TempFolder folder_;
    ScopedEnv dataDir_;
    float outL_[kBlock], outR_[kBlock];
};

TEST_F(Lv2Protocol, ALearnedControllerReachesTheEditorAndItsPortWriteIsNoChange) {
    lv2rig::Instance lv2(world(), ORBISTO_LV2_STEREO_URI, 44100.0);
    run(lv2);
    EXPECT_EQ(lv2.output(kLearnPort), -1.0f);

    lv2.addMessage(0, ORBISTO_LV2__StartLearn, 2);  // Depth
    run(lv2);  // the host's worker starts the learn after this block
    run(lv2);
    EXPECT_EQ(lv2.output(kLearnPort), 2.0f);
    lv2.addMidi(0, 0xB0, 7, 10);
    lv2.addMidi(5, 0xB0, 7, 20);  // the same controller twice: learned
    run(lv2);
    EXPECT_EQ(lv2.output(kLearnPort), -1.0f);
    EXPECT_TRUE(lv2.changes().empty());

    lv2.addMidi(3, 0xB0, 7, 100);
    run(lv2);
    const auto changes = lv2.changes();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].parameter, 2);
    EXPECT_EQ(changes[0].port, 2);
    EXPECT_EQ(changes[0].normalized, 100 * kMidiScale);
    EXPECT_EQ(PortMap::instance().toNormalized(2, changes[0].value), changes[0].normalized);

    // The editor writes the port; the plug-in hears no change and says nothing.
    lv2.control(2) = changes[0].value;
    run(lv2);
    EXPECT_TRUE(lv2.changes().empty());
    lv2.addMessage(0, ORBISTO_LV2__StateRequest);
    run(lv2);
    bool seen = false;
    for (const auto& c : lv2.changes())
        if (c.parameter == 2) {
            seen = true;
            EXPECT_EQ(c.normalized, 100 * kMidiScale);
        }
    EXPECT_TRUE(seen);

    // The learned tie is in the file both builds read: Orbisto.so follows it.
    for (int wait = 0; wait < 200 && readText(assignmentsFile()).find("2 7") == std::string::npos; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(readText(assignmentsFile()).find("2 7"), std::string::npos);
    std::string error;
    auto vst = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    ASSERT_TRUE(vst) << error;
    vst->start(44100.0, kBlock);
    vst->processEvents({{0, 0xB0, 7, 64}});
    EXPECT_EQ(vst->getParameter(2), 64 * kMidiScale);
}

TEST_F(Lv2Protocol, ALearnedTempoSyncSwitchTakesRateFromThePortOfItsMode) {
    lv2rig::Instance lv2(world(), ORBISTO_LV2_STEREO_URI, 44100.0);
    lv2.control(kRatePort) = 7.0f;
    run(lv2);
    lv2.addMessage(0, ORBISTO_LV2__StartLearn, 1);
    run(lv2);
    lv2.addMidi(0, 0xB0, 20, 0);
    lv2.addMidi(1, 0xB0, 20, 0);
    run(lv2);
    lv2.addMidi(0, 0xB0, 20, 0);  // Sync off (program 0 has it on)
    run(lv2);
    const auto changes = lv2.changes();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].parameter, 1);
    EXPECT_EQ(changes[0].value, 0.0f);
    lv2.addMessage(0, ORBISTO_LV2__StateRequest);
    run(lv2);
    for (const auto& c : lv2.changes())
        if (c.parameter == 0) {
            EXPECT_EQ(c.port, static_cast<int32_t>(kRatePort));
            EXPECT_EQ(c.normalized, PortMap::instance().toNormalized(kRatePort, 7.0f));
        }
}

TEST_F(Lv2Protocol, TheStateRequestIsAnsweredAcrossRunsWhenTheBufferIsSmall) {
    lv2rig::Instance lv2(world(), ORBISTO_LV2_MONO_URI, 44100.0);
    lv2.notifyCapacity = 600;
    lv2.addMessage(0, ORBISTO_LV2__StateRequest);
    std::set<int32_t> answered;
    int runs = 0;
    for (; runs < 20 && answered.size() < kNumParameters; ++runs) {
        run(lv2);
        for (const auto& c : lv2.changes()) {
            EXPECT_TRUE(answered.insert(c.parameter).second) << c.parameter;
            // Program 0 as the ports show it (Rate synced: the note-value port).
            EXPECT_EQ(c.port, static_cast<int32_t>(portOfParameter(c.parameter, true)));
            EXPECT_EQ(c.value, lv2.control(static_cast<uint32_t>(c.port))) << c.parameter;
            EXPECT_EQ(c.normalized, kFactoryPrograms[0].values[c.parameter]) << c.parameter;
        }
    }
    EXPECT_EQ(answered.size(), static_cast<size_t>(kNumParameters));
    EXPECT_GT(runs, 1);
}

TEST_F(Lv2Protocol, CounterLearnStateAndPanDisplayAreOutputs) {
    lv2rig::Instance lv2(world(), ORBISTO_LV2_STEREO_URI, 44100.0);
    lv2.applyPreset(twin::presetUri(false, 19));  // note trig
    lv2.control(13) = 4.0f;                       // Trig Count
    run(lv2);
    EXPECT_EQ(lv2.output(kTrigTotalPort), 4.0f);
    for (int note = 0; note < 2; ++note) {
        lv2.addMidi(0, 0x90, 60, 100);
        run(lv2);
    }
    EXPECT_EQ(lv2.output(kTrigCounterPort), 2.0f);
    lv2.addMessage(0, ORBISTO_LV2__ResetCounter);
    run(lv2);
    EXPECT_EQ(lv2.output(kTrigCounterPort), 0.0f);

    for (int i = 0; i < 50; ++i) run(lv2, 0.8f);
    EXPECT_GT(lv2.output(kInputLevelLPort), 0.5f);
    EXPECT_GT(lv2.output(kInputLevelRPort), 0.5f);
    for (uint32_t port : {kOutputLevelLPort, kOutputLevelRPort, kGainLPort, kGainRPort, kPhasePort,
                          kOffsetPhasePort}) {
        EXPECT_GE(lv2.output(port), 0.0f) << port;
        EXPECT_LE(lv2.output(port), 1.0f) << port;
    }
    EXPECT_EQ(lv2.output(kThresholdPort), -1.0f);  // shown only for the audio trigger
    lv2.control(8) = 1.0f;                         // audio
    lv2.control(9) = -6.0f;
    run(lv2);
    EXPECT_NEAR(lv2.output(kThresholdPort), std::pow(10.0f, -6.0f / 20.0f), 1e-6f);
}

// With a host worker the learn starts there; without one it starts in run(),
// which the plug-in prepared for when it was created.
TEST_F(Lv2Protocol, RunAllocatesNothingWithOrWithoutAWorker) {
  for (bool worker : {true, false}) {
    SCOPED_TRACE(worker ? "worker" : "no worker");
    lv2rig::Instance lv2(world(), ORBISTO_LV2_STEREO_URI, 44100.0, true, worker);
    lv2.deferWork = true;
    run(lv2);
    std::vector<float> in(kBlock, 0.3f);
    long allocations = 0;
    for (int block = 0; block < 40; ++block) {
        lv2.addPosition(0, {block * 0.25, 128.0f, 1.0f});
        if (block == 2) lv2.addMessage(0, ORBISTO_LV2__StartLearn, 4);
        if (block == 3 || block == 4) lv2.addMidi(1, 0xB0, 21, 5);
        if (block > 5) lv2.addMidi(2, 0xB0, 21, static_cast<uint8_t>(block));
        if (block == 10) lv2.addMessage(3, ORBISTO_LV2__StateRequest);
        if (block == 12) lv2.addMessage(3, ORBISTO_LV2__ResetCounter);
        lv2.addMidi(7, 0x90, static_cast<uint8_t>(40 + block), 90);
        lv2.control(2) = static_cast<float>(block);
        lv2.control(kTempoSyncPort) = static_cast<float>(block / 8 % 2);
        {
            realtime_guard::NoAllocationScope guard;
            lv2.run(in.data(), in.data(), outL_, outR_, kBlock);
            allocations += guard.allocations();
        }
        lv2.doWork();  // the host's worker thread
    }
    EXPECT_EQ(allocations, 0);
    // The learn of parameter 4 went through: controller 21 drives it.
    EXPECT_EQ(lv2.output(kLearnPort), -1.0f);
    lv2.addMidi(0, 0xB0, 21, 127);
    lv2.addMessage(1, ORBISTO_LV2__StateRequest);
    run(lv2);
    bool moved = false;
    for (const auto& c : lv2.changes()) moved |= c.parameter == 4 && c.normalized == 127 * kMidiScale;
    EXPECT_TRUE(moved);
  }
}

}  // namespace
