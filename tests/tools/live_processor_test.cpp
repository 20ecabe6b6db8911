// The effect driven as a live audio callback drives it: a sample-rate and
// block-size change handed over while another thread processes (also run
// under ThreadSanitizer), and what the effect is told each block.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/midi/realtime_guard.h"
#include "tests/midi/temp_folder.h"
#include "tools/render/param_resolver.h"
#include "tools/render/plugin_setup.h"
#include "tools/standalone/live_processor.h"

namespace {

using standalone::LiveProcessor;

// Frames between the upward crossings of the middle of a gain curve.
std::vector<size_t> cycleLengths(const std::vector<float>& gain, size_t from, size_t to) {
    std::vector<size_t> crossings, lengths;
    for (size_t i = from + 1; i < to; ++i)
        if (gain[i - 1] < 0.5f && gain[i] >= 0.5f) crossings.push_back(i);
    for (size_t i = 1; i < crossings.size(); ++i) lengths.push_back(crossings[i] - crossings[i - 1]);
    return lengths;
}

TEST(LiveProcessor, HandsARateAndBlockChangeOverWhileTheAudioThreadRuns) {
    TempFolder data;
    setenv("ORBISTO_DATA_DIR", data.path().c_str(), 1);
    std::string error;
    vsthost::HostConfig config;
    config.recordRequests = false;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error, config);
    ASSERT_TRUE(plugin) << error;
    plugin->start(44100, 256);
    // "23 Default" runs free; at 2 Hz a cycle is rate / 2 frames long.
    ASSERT_TRUE(render::selectProgram(plugin.get(), "22", &error)) << error;
    ASSERT_TRUE(render::applyAssignments(plugin.get(), {"Rate=2"}, "test", &error)) << error;
    LiveProcessor live(plugin.get(), 44100, 256, false);

    // Recorded: the first frames at 44100 Hz, then, once the change has come,
    // the frames after it; the audio thread keeps processing in between.
    const size_t before = 60000, total = 200000;
    std::vector<float> left(total);
    std::atomic<size_t> written{0};
    size_t switchedAt = 0;
    long allocations = -1;
    std::thread audio([&] {
        std::vector<float> in(1024, 1.0f), outL(1024), outR(1024);
        const float* ins[] = {in.data(), in.data()};
        float* outs[] = {outL.data(), outR.data()};
        realtime_guard::NoAllocationScope guard;
        size_t at = 0;
        while (at < total) {
            const int block = live.blockSize();
            const int64_t silenced = live.blocksSilenced();
            live.process(ins, outs, block, nullptr);
            // Blocks played while the change is being applied are silent: not the effect's.
            if (live.blocksSilenced() != silenced) continue;
            const bool changed = block != 256;
            if (changed && switchedAt == 0) switchedAt = at;
            if (at < before || changed)
                for (int i = 0; i < block && at < total; ++i) left[at++] = outL[size_t(i)];
            written.store(at);
        }
        allocations = guard.allocations();
    });
    while (written.load() < before) std::this_thread::yield();
    live.reconfigure(96000, 512);
    audio.join();

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(live.sampleRate(), 96000.0);
    EXPECT_EQ(live.blockSize(), 512);
    EXPECT_EQ(plugin->config().sampleRate, 96000.0);
    ASSERT_GE(switchedAt, before);
    // (The gain smoothers start from silence: leave them a moment.)
    const std::vector<size_t> slow = cycleLengths(left, 4410, switchedAt);
    const std::vector<size_t> fast = cycleLengths(left, switchedAt, total);
    ASSERT_GE(slow.size(), 1u);
    ASSERT_GE(fast.size(), 1u);
    for (size_t length : slow) EXPECT_NEAR(double(length), 22050.0, 220.0);
    for (size_t length : fast) EXPECT_NEAR(double(length), 48000.0, 480.0);
}

// The probe effect writes what it was told: the song position (left), and on
// the right note numbers at their frames over 0.5 for the unconnected second
// input, plus 0.25 in a block longer than announced.
TEST(LiveProcessor, TellsTheEffectTimeMidiAndOnlyAnnouncedBlocks) {
    std::string error;
    vsthost::HostConfig config;
    config.recordRequests = false;
    config.inputConnected[1] = false;
    auto probe = vsthost::Plugin::load(ORBISTO_PROBE_PATH, &error, config);
    ASSERT_TRUE(probe) << error;
    probe->start(48000, 128);
    LiveProcessor live(probe.get(), 48000, 128, true);
    std::vector<float> in(256, 0.1f), outL(256, 9.0f), outR(256, 9.0f);
    const float* ins[] = {in.data(), nullptr};
    float* outs[] = {outL.data(), outR.data()};

    VstTimeInfo time{};
    time.ppqPos = 3.25;
    time.tempo = 100.0;
    time.flags = kVstPpqPosValid | kVstTempoValid;
    ASSERT_TRUE(live.addMidi({17, 0x90, 64, 100}));
    live.process(ins, outs, 128, &time);
    for (int i = 0; i < 128; ++i) {
        ASSERT_EQ(outL[size_t(i)], 3.25f) << i;
        ASSERT_EQ(outR[size_t(i)], i == 17 ? 64.5f : 0.5f) << i;
    }
    live.process(ins, outs, 128, nullptr);
    EXPECT_EQ(outL[0], -1.0f) << "no time info";

    // Longer than announced: two pieces of the announced size, the second with
    // the transport 128 frames on and the note 200 frames in at its frame 72.
    ASSERT_TRUE(live.addMidi({200, 0x90, 70, 100}));
    live.process(ins, outs, 256, &time);
    const float later = static_cast<float>(3.25 + 128.0 / 48000.0 * 100.0 / 60.0);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(outL[size_t(i)], i < 128 ? 3.25f : later) << i;
        ASSERT_EQ(outR[size_t(i)], i == 200 ? 70.5f : 0.5f) << i << ": only announced sizes";
    }
    EXPECT_EQ(live.blocksSilenced(), 0);
    live.reconfigure(48000, 256);
    live.process(ins, outs, 256, &time);
    EXPECT_EQ(outR[255], 0.5f) << "the new block size was announced first";
    EXPECT_EQ(outL[255], 3.25f) << "in one piece";

    for (int i = 0; i < LiveProcessor::kMaxEvents; ++i) ASSERT_TRUE(live.addMidi({0, 0x90, 1, 1}));
    EXPECT_FALSE(live.addMidi({0, 0x90, 1, 1}));
    EXPECT_EQ(live.midiDropped(), 1);
    live.process(ins, outs, 256, nullptr);
    EXPECT_TRUE(live.addMidi({0, 0x90, 1, 1})) << "each block starts empty";
}

}  // namespace
