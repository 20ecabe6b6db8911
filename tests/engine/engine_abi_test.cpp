// The audio engine as a host hears it: oscillator phase and index forming,
// pan-law end points, the ramp pair, tremolo, mono input and bad host input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/shape_tables.h"
#include "tools/vsthost/vst_host.h"

using vsthost::HostConfig;
using vsthost::Plugin;

namespace {

// Host parameter indices in the order the effect numbers them; freeRunning's 16-entry array and
// every setParameter call below follow this order.
enum Param {
    kRate, kSync, kDepth, kStartPhase, kPhaseOffset, kBias, kShape, kPanLaw, kSource,
    kThreshold, kTrigTime, kTrigAttack, kTrigDecay, kTrigCount, kTrigInvert, kSumInputs
};

// Normalized values of the settings used below.
const float kOneHertz = static_cast<float>(std::log(1.0 / 0.01) / std::log(20.0 / 0.01));
constexpr float kQuarterNote = 1.0f - 8.0f / 19.0f;  // synced "1/4": one cycle per beat
// Shape value 0.5 is the setting the first factory program shows as "ramp ->"; 0.5 on the offset
// is the half cycle the test comments call 180 degrees.
constexpr float kSineValue = 0.0f;
constexpr float kRampUpValue = 0.5f;
constexpr float kHalfCycle = 0.5f;
// Spreads law indices 0..3 evenly over the normalized range: 0, 1/3, 2/3, 1; the state test lists
// them as equal power, m500, equal dist and linear, so law 3 is the linear law.
float lawValue(int law) { return static_cast<float>(law) / 3.0f; }

// Every block's output is appended, so index k is the k-th sample since run began.
struct Stereo {
    std::vector<float> left, right;
};

// Each test loads the plugin binary afresh; open may be called again to reload with another host
// config, and the unique_ptr assignment destroys the previous instance.
class EngineAbi : public ::testing::Test {
protected:
    void SetUp() override { open(HostConfig(), 44100.0); }

    // A failed ASSERT here returns from open only, but gtest then skips the test body when it
    // happened inside SetUp.
    void open(const HostConfig& config, double rate) {
        std::string error;
        plugin = Plugin::load(ORBISTO_PLUGIN_PATH, &error, config);
        ASSERT_TRUE(plugin) << error;
        // The block size given here matches run's default block of 512.
        plugin->start(rate, 512);
    }

    // A plain free-running panner: every trigger and sync setting neutral.
    void freeRunning(float rate, float shape, int law, float phaseOffset) {
        // Depth at full and bias in the middle, so the oscillator swings over the whole pan range.
        const float values[16] = {rate, 0, 1, 0, phaseOffset, 0.5f, shape, lawValue(law),
                                  0, 0, 1, 0, 1, 0, 0, 0};
        // All 16 are written, so nothing from the factory program or an earlier loop case
        // survives.
        for (int i = 0; i < 16; ++i) plugin->setParameter(i, values[i]);
    }

    // Runs constant (or generated) input through the effect in host-sized blocks.
    Stereo run(int32_t frames, float inL = 1.0f, float inR = 1.0f, int32_t block = 512) {
        Stereo out;
        // Buffers hold one full block and are reused; a shorter last block uses only their first n
        // samples.
        std::vector<float> l(static_cast<size_t>(block)), r(l), ol(l), orr(l);
        while (frames > 0) {
            const int32_t n = std::min(frames, block);
            std::fill(l.begin(), l.end(), inL);
            std::fill(r.begin(), r.end(), inR);
            float* ins[2] = {l.data(), r.data()};
            float* outs[2] = {ol.data(), orr.data()};
            // Only n samples of each output are kept, e.g. 3 * 44100 + 1000 = 133300 frames gives
            // 260 full blocks (133120 samples) and a last block of 180.
            plugin->processReplacing(ins, outs, n);
            out.left.insert(out.left.end(), ol.begin(), ol.begin() + n);
            out.right.insert(out.right.end(), orr.begin(), orr.begin() + n);
            frames -= n;
        }
        return out;
    }

    std::unique_ptr<Plugin> plugin;
};

// Largest difference between the output and itself `shift` samples later.
float periodMismatch(const Stereo& out, size_t from, size_t count, size_t shift) {
    float worst = 0.0f;
    // Reads up to index from + count + shift - 1, so out must be that long; the first test needs
    // 44100 + 44100 + 44300 = 132500 of its 133300 samples.
    for (size_t k = from; k < from + count; ++k) {
        worst = std::max(worst, std::fabs(out.left[k] - out.left[k + shift]));
        worst = std::max(worst, std::fabs(out.right[k] - out.right[k + shift]));
    }
    return worst;
}

}  // namespace

// Zero, negative, NaN and infinite rates are sent first; if any had been taken, the 1 Hz output
// would not repeat after exactly 44100 samples.
TEST_F(EngineAbi, OneHertzFreePhaseReturnsAfterOneSecondOfSamples) {
    // Bad announcements from the host leave the rate at 44100 Hz.
    plugin->dispatch(effSetSampleRate, 0, 0, nullptr, 0.0f);
    plugin->dispatch(effSetSampleRate, 0, 0, nullptr, -44100.0f);
    plugin->dispatch(effSetSampleRate, 0, 0, nullptr, std::numeric_limits<float>::quiet_NaN());
    plugin->dispatch(effSetSampleRate, 0, 0, nullptr, std::numeric_limits<float>::infinity());
    freeRunning(kOneHertz, kSineValue, 3, kHalfCycle);
    const Stereo out = run(3 * 44100 + 1000);
    // At 44100 Hz a 1 Hz cycle is 44100 samples, so the second second must match the first to
    // within 2e-3.
    EXPECT_LT(periodMismatch(out, 44100, 44100, 44100), 2e-3f);
    // Being 200 samples off must show a clear difference, which rules out a constant output that
    // would pass the first check at any shift.
    EXPECT_GT(periodMismatch(out, 44100, 44100, 44100 + 200), 5e-3f);
}

// After the host announces 48000 Hz, one 1 Hz period must take 48000 samples.
TEST_F(EngineAbi, FreePhaseFollowsTheAnnouncedSampleRate) {
    plugin->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    freeRunning(kOneHertz, kSineValue, 3, kHalfCycle);
    const Stereo out = run(3 * 48000 + 1000);
    EXPECT_LT(periodMismatch(out, 48000, 48000, 48000), 2e-3f);
}

TEST_F(EngineAbi, DepthZeroGivesTheFirstAndLastLawEntries) {
    // One contiguous block per side; l[law] and r[law] point TABLE_SIZE entries apart, the layout
    // fillPanLawTables fills.
    std::vector<float> left(TABLE_SIZE * kPanLawCount), right(left.size());
    float* l[kPanLawCount];
    float* r[kPanLawCount];
    for (int law = 0; law < kPanLawCount; ++law) {
        l[law] = &left[static_cast<size_t>(law * TABLE_SIZE)];
        r[law] = &right[static_cast<size_t>(law * TABLE_SIZE)];
    }
    fillPanLawTables(l, r);
    for (int law = 0; law < kPanLawCount; ++law) {
        freeRunning(kOneHertz, kSineValue, law, kHalfCycle);
        plugin->setParameter(kDepth, 0.0f);
        // 8192 samples let the gains settle before the last sample is read.
        const Stereo out = run(8192);
        EXPECT_NEAR(out.left.back(), l[law][0], 1e-4f) << "law " << law;
        EXPECT_NEAR(out.right.back(), r[law][TABLE_SIZE - 1], 1e-4f) << "law " << law;
    }
    // The equal-power law ends at 0.999999 on the right, not exactly one; the sum-inputs test
    // expects the same factor.
    EXPECT_NEAR(r[kPanLawEqualPower][TABLE_SIZE - 1], 0.999999f, 1e-6f);
}

// The bracketed numbers in the cases are the phase times 1023: 0.9996 × 1023 ≈ 1022.59 rounds up,
// 0.9994 × 1023 ≈ 1022.39 rounds down.
TEST_F(EngineAbi, PhaseIndexRoundsToTheNearestPointAndWrapsPastOne) {
    // Synced "1/4" at tempo 0 holds the phase where the song position puts it.
    // "ramp ->" with 180 degrees reads "ramp <-" on the right at the same phase,
    // so with the linear law the two gains add up to one.
    struct Case {
        // Song position in beats, written to the host's ppqPos.
        double position;
        float left, right;
    } cases[] = {
        {0.9996, 1.0f - 1022.0f / 1024.0f, 1022.0f / 1024.0f},  // 1022.59 rounds to point 1023
        {0.9994, 1.0f - 1021.0f / 1024.0f, 1021.0f / 1024.0f},  // 1022.39 rounds to point 1022
        {1.0004, 1.0f, 0.0f},                                   // past one: point 0
        {-0.0004, 1.0f, 0.0f},                                  // a little below zero: point 0
    };
    // freeRunning resets every parameter per case, then sync is switched on again.
    for (const Case& c : cases) {
        freeRunning(kQuarterNote, kRampUpValue, 3, kHalfCycle);
        plugin->setParameter(kSync, 1.0f);
        plugin->config().timeInfo.ppqPos = c.position;
        plugin->config().timeInfo.tempo = 0.0;
        // Only the last sample is checked.
        const Stereo out = run(8192);
        EXPECT_NEAR(out.left.back(), c.left, 1e-4f) << "position " << c.position;
        EXPECT_NEAR(out.right.back(), c.right, 1e-4f) << "position " << c.position;
    }
}

// Law 0 is equal power; offset 0 should move both sides together, half a cycle should push them
// apart.
TEST_F(EngineAbi, ZeroOffsetIsATremoloAndHalfACycleMovesTheSound) {
    freeRunning(kOneHertz, kSineValue, 0, 0.0f);
    Stereo out = run(2 * 44100);
    float lowest = 1.0f, highest = 0.0f, apart = 0.0f;
    // The first 4410 samples, a tenth of a second at 44100 Hz, are left out of the measurements.
    for (size_t k = 4410; k < out.left.size(); ++k) {
        lowest = std::min(lowest, out.left[k]);
        highest = std::max(highest, out.left[k]);
        apart = std::max(apart, std::fabs(out.left[k] - out.right[k]));
    }
    // A tremolo: left swings by more than half while the two sides stay within 0.01 of each other.
    EXPECT_GT(highest - lowest, 0.5f);
    EXPECT_LT(apart, 0.01f);

    freeRunning(kOneHertz, kSineValue, 0, kHalfCycle);
    out = run(2 * 44100);
    apart = 0.0f;
    for (size_t k = 4410; k < out.left.size(); ++k)
        apart = std::max(apart, std::fabs(out.left[k] - out.right[k]));
    // With the half-cycle offset the sides differ by more than 0.9 at some point in the run.
    EXPECT_GT(apart, 0.9f);
}

// With the second input unconnected, turning sum-inputs on must not change a single output sample.
TEST_F(EngineAbi, SumInputsChangesNothingWithOneInputConnected) {
    HostConfig mono;
    mono.inputConnected[1] = false;
    // Indexed [sum setting][output side].
    std::vector<float> results[2][2];
    for (int sum = 0; sum < 2; ++sum) {
        // Reloaded per pass so both runs start from the same fresh state.
        open(mono, 44100.0);
        freeRunning(kOneHertz, kSineValue, 1, kHalfCycle);
        plugin->setParameter(kSumInputs, static_cast<float>(sum));
        // The second buffer is not read on a mono connection.
        std::vector<float> in(512), unread(512, std::numeric_limits<float>::quiet_NaN());
        std::vector<float> outL(512), outR(512);
        for (int block = 0; block < 8; ++block) {
            // The index includes 512 * block, so the sine runs on across blocks without a jump.
            for (size_t k = 0; k < in.size(); ++k) in[k] = std::sin(0.01f * float(k + 512 * block));
            // The NaN buffer sits in the second input slot; any read of it would turn the output
            // non-finite, which the check below catches on the left side.
            float* ins[2] = {in.data(), unread.data()};
            float* outs[2] = {outL.data(), outR.data()};
            plugin->processReplacing(ins, outs, 512);
            results[sum][0].insert(results[sum][0].end(), outL.begin(), outL.end());
            results[sum][1].insert(results[sum][1].end(), outR.begin(), outR.end());
        }
        // ASSERT stops at the first non-finite sample instead of reporting thousands.
        for (float y : results[sum][0]) ASSERT_TRUE(std::isfinite(y));
    }
    EXPECT_EQ(results[0][0], results[1][0]);
    EXPECT_EQ(results[0][1], results[1][1]);
}

// Input 1 on the left and 0 on the right; with sum on each side gets 0.707 × 1 + 0.707 × 0 =
// 0.707.
TEST_F(EngineAbi, SumInputsMixesBothInputsOnAStereoConnection) {
    freeRunning(kOneHertz, kSineValue, 0, kHalfCycle);
    plugin->setParameter(kDepth, 0.0f);  // both gains settle at (almost) one
    plugin->setParameter(kSumInputs, 1.0f);
    Stereo out = run(8192, 1.0f, 0.0f);
    EXPECT_NEAR(out.left.back(), 0.707f, 1e-4f);
    // The right side also carries the equal-power end value 0.999999.
    EXPECT_NEAR(out.right.back(), 0.707f * 0.999999f, 1e-4f);
    plugin->setParameter(kSumInputs, 0.0f);
    out = run(8192, 1.0f, 0.0f);
    // With sum off the inputs pass straight: left stays 1, right stays 0.
    EXPECT_NEAR(out.left.back(), 1.0f, 1e-4f);
    EXPECT_NEAR(out.right.back(), 0.0f, 1e-4f);
}

// Shape 7 clamps to 1 ("converge"), law -3 to 0, law +infinity to 1, and NaN leaves the previous
// value 1 in place.
TEST_F(EngineAbi, HostValuesOutsideTheRangeAreLimitedAndNaNIsIgnored) {
    plugin->setParameter(kShape, 7.0f);
    EXPECT_EQ(plugin->getParameter(kShape), 1.0f);
    EXPECT_EQ(plugin->paramDisplay(kShape), "converge");
    plugin->setParameter(kPanLaw, -3.0f);
    EXPECT_EQ(plugin->getParameter(kPanLaw), 0.0f);
    plugin->setParameter(kPanLaw, std::numeric_limits<float>::infinity());
    EXPECT_EQ(plugin->getParameter(kPanLaw), 1.0f);
    plugin->setParameter(kShape, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(plugin->getParameter(kShape), 1.0f);
    // Indices the effect does not have change nothing.
    plugin->setParameter(16, 0.5f);
    plugin->setParameter(-1, 0.5f);
    // A missing index reads back as 0.
    EXPECT_EQ(plugin->getParameter(16), 0.0f);
    const Stereo out = run(2048, 0.5f, -0.5f);
    for (size_t k = 0; k < out.left.size(); ++k) {
        ASSERT_TRUE(std::isfinite(out.left[k]) && std::isfinite(out.right[k]));
        // With 0.5 in, the left output may not exceed 0.51 in magnitude.
        ASSERT_LE(std::fabs(out.left[k]), 0.51f);
    }
}

// One block with time info fixes the last position at 2.5; after that the host gives none.
TEST_F(EngineAbi, TempoSyncWithoutTimeInfoRestartsEachBlockFromTheLastPosition) {
    plugin->config().timeInfo.ppqPos = 2.5;
    freeRunning(kQuarterNote, kSineValue, 3, kHalfCycle);
    plugin->setParameter(kSync, 1.0f);
    run(512);
    plugin->config().timeInfoAvailable = false;
    // 100 blocks, so block 90 and 91 are far from the switch.
    const Stereo out = run(100 * 512);
    // Every block moves on at tempo 120 from beat 2.5, so the blocks repeat.
    float moved = 0.0f;
    // Blocks 90 and 91 must match sample by sample, showing each block starts again from 2.5
    // instead of carrying the phase on.
    for (size_t k = 0; k < 512; ++k) {
        const size_t a = 90 * 512 + k, b = 91 * 512 + k;
        EXPECT_NEAR(out.left[a], out.left[b], 1e-4f) << k;
        EXPECT_NEAR(out.right[a], out.right[b], 1e-4f) << k;
        // Change within block 90 against its first sample, which rules out a frozen phase.
        moved = std::max(moved, std::fabs(out.left[a] - out.left[90 * 512]));
    }
    // 512 samples at 120 beats a minute and 44100 Hz are 512 / 44100 × 2 ≈ 0.023 beat, one cycle
    // per beat.
    EXPECT_GT(moved, 0.015f);  // 0.023 cycle of a sine at its steepest; tempo 60 would give half
    // One time request per block: 1 from the first run and 100 from the second.
    EXPECT_EQ(plugin->requestCount(audioMasterGetTime), 101);
}

// Null arrays, null buffers and zero or negative frame counts must leave the buffer untouched.
TEST_F(EngineAbi, EmptyAndMissingBuffersAreSafe) {
    float* none[2] = {nullptr, nullptr};
    plugin->processReplacing(nullptr, nullptr, 512);
    plugin->processReplacing(none, none, 512);
    std::vector<float> buffer(16, 0.25f);
    float* ins[2] = {buffer.data(), buffer.data()};
    float* outs[2] = {buffer.data(), buffer.data()};
    plugin->processReplacing(ins, outs, 0);
    plugin->processReplacing(ins, outs, -5);
    // Every value still 0.25 shows nothing was written for frames of 0 or less.
    for (float y : buffer) EXPECT_EQ(y, 0.25f);
    // In place, one buffer for everything: finite results.
    plugin->processReplacing(ins, outs, 16);
    for (float y : buffer) EXPECT_TRUE(std::isfinite(y));
}
