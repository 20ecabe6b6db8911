// Breakpoint envelope: segment lengths, linear and curved output, restarts, rate changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/krsp_eg_breakpoint.h"

namespace {

// The effect's attack-hold-decay set-up: levels 0, 1, 1, 0.
void makeAttackHoldDecay(krsp_eg_breakpoint& eg, float attackMs, float holdMs, float decayMs)
{
    // A fresh envelope has two breakpoints, so two more make indices 0 to 3. Breakpoint i's time
    // is the length of the segment leading to it: 1 is the attack, 2 the hold and 3 the decay.
    eg.addBreakpoint(0.0f, 200.0f);
    eg.addBreakpoint(0.0f, 200.0f);
    const float levels[] = {0.0f, 1.0f, 1.0f, 0.0f};
    for (int32_t i = 0; i < 4; ++i)
        eg.setBreakpointLevel(i, levels[i]);
    eg.setBreakpointTime(1, attackMs);
    eg.setBreakpointTime(2, holdMs);
    eg.setBreakpointTime(3, decayMs);
}

// Collects n consecutive outputs of the linear path.
std::vector<float> run(krsp_eg_breakpoint& eg, int n)
{
    std::vector<float> out;
    for (int k = 0; k < n; ++k)
        out.push_back(eg.processLinear());
    return out;
}

// The default 5 ms gives 44100 × 0.005 = 220.5 samples, which is truncated to 220. The 100 ms
// default gives 4410.
TEST(Envelope, ConstructionGivesAnIdleTwoPointEnvelope)
{
    krsp_eg_breakpoint eg;
    EXPECT_TRUE(eg.isIdle());
    EXPECT_FALSE(eg.isRunning());
    ASSERT_EQ(eg.getBreakpointCount(), 2);
    EXPECT_EQ(eg.getBreakpointTime(0), 5.0f);
    EXPECT_EQ(eg.getBreakpointSamples(0), 220);
    EXPECT_EQ(eg.getBreakpointSamples(1), 4410);
    EXPECT_EQ(eg.processLinear(), 0.0f);
    EXPECT_EQ(eg.process(0.7f), 0.0f);
}

struct LengthCase {
    float ms;
    int64_t samples;
};

class SegmentLength : public ::testing::TestWithParam<LengthCase> {};

// The sample count is ms × 44.1, truncated and never below 1. So 1 ms gives 44.1, which becomes
// 44, while 0 ms, 0.01 ms and -5 ms all give 1.
TEST_P(SegmentLength, TruncatesAndNeverDropsBelowOneSample)
{
    krsp_eg_breakpoint eg;
    eg.setBreakpointTime(1, GetParam().ms);
    EXPECT_EQ(eg.getBreakpointSamples(1), GetParam().samples) << GetParam().ms;
}

INSTANTIATE_TEST_SUITE_P(At44100, SegmentLength,
                         ::testing::Values(LengthCase{0.0f, 1}, LengthCase{0.01f, 1}, LengthCase{-5.0f, 1},
                                           LengthCase{1.0f, 44}, LengthCase{2.0f, 88}, LengthCase{10.0f, 441},
                                           LengthCase{100.0f, 4410}, LengthCase{10000.0f, 441000}));

// A 1 ms attack starts at once with no restart ramp. The output rises k/44 for 44 samples, holds
// at 1 for 441 samples, then falls 1 - k/4410 over 4410 samples.
TEST(Envelope, OneTenHundredMillisecondExample)
{
    krsp_eg_breakpoint eg;
    makeAttackHoldDecay(eg, 1.0f, 10.0f, 100.0f);
    eg.start();
    EXPECT_TRUE(eg.isRunning());
    const std::vector<float> out = run(eg, 44 + 441 + 4410);
    for (int k = 0; k < 44; ++k)
        ASSERT_NEAR(out[k], k / 44.0f, 1e-6f) << k;
    for (int k = 0; k < 441; ++k)
        ASSERT_EQ(out[44 + k], 1.0f) << k;
    // The decay begins at index 485, which is 44 attack samples plus 441 hold samples.
    for (int k = 0; k < 4410; ++k)
        ASSERT_NEAR(out[485 + k], 1.0f - k / 4410.0f, 1e-5f) << k;
    // Idle already in the call that produced the decay's last sample.
    EXPECT_TRUE(eg.isIdle());
    EXPECT_EQ(eg.processLinear(), 0.0f);
    EXPECT_EQ(eg.getOutput(), 0.0f);
}

// Each zero-length segment still lasts one sample, so the outputs are 0, 1 and 1. The envelope
// reports idle as soon as the third value is produced.
TEST(Envelope, IdleComesWithTheLastSampleNotBefore)
{
    krsp_eg_breakpoint eg;
    makeAttackHoldDecay(eg, 0.0f, 0.0f, 0.0f);  // three 1-sample segments
    eg.start();
    EXPECT_EQ(eg.processLinear(), 0.0f);
    EXPECT_TRUE(eg.isRunning());
    EXPECT_EQ(eg.processLinear(), 1.0f);
    EXPECT_TRUE(eg.isRunning());
    EXPECT_EQ(eg.processLinear(), 1.0f);
    EXPECT_TRUE(eg.isIdle());
    EXPECT_EQ(eg.processLinear(), 0.0f);
}

// With an 88-sample attack, five zero outputs come first. The ramp then runs k/88, and out[93] = 5
// + 88 is the first hold sample at 1.
TEST(Envelope, AttackAboveOneMillisecondStartsWithTheFiveSampleRamp)
{
    krsp_eg_breakpoint eg;
    makeAttackHoldDecay(eg, 2.0f, 10.0f, 100.0f);
    eg.start();
    const std::vector<float> out = run(eg, 5 + 88 + 1);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(out[k], 0.0f) << k;
    for (int k = 0; k < 88; ++k)
        ASSERT_NEAR(out[5 + k], k / 88.0f, 1e-6f) << k;
    EXPECT_EQ(out[93], 1.0f);
}

struct RestartCase {
    float attackMs;
    std::vector<float> fractionsOfLevel;  // outputs after the restart, as fractions of the level
    float firstAttackStep;                // the first attack sample after them
};

class RestartDuringDecay : public ::testing::TestWithParam<RestartCase> {};

// With a 2 ms attack, a restart falls from the current level to 0 in steps of a fifth before the
// attack's first step of 1/88. With a 1 ms attack the output jumps straight to 0, and the next
// value is 1/44.
TEST_P(RestartDuringDecay, RampsOrJumpsToZero)
{
    const RestartCase c = GetParam();
    krsp_eg_breakpoint eg;
    makeAttackHoldDecay(eg, c.attackMs, 1.0f, 100.0f);
    eg.start();
    // These are 5 zeros, 88 attack samples, 44 hold samples and 1000 of the 4410 decay samples.
    // The level is about 1 - 1000/4410 ≈ 0.77.
    run(eg, 5 + 88 + 44 + 1000);  // well into the decay
    const float level = eg.getOutput();
    ASSERT_GT(level, 0.5f);
    ASSERT_LT(level, 1.0f);
    eg.start();
    for (size_t k = 0; k < c.fractionsOfLevel.size(); ++k)
        EXPECT_NEAR(eg.processLinear(), level * c.fractionsOfLevel[k], 1e-6f) << k;
    EXPECT_NEAR(eg.processLinear(), c.firstAttackStep, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Attack, RestartDuringDecay,
    ::testing::Values(RestartCase{2.0f, {1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f}, 1.0f / 88.0f},
                      RestartCase{1.0f, {0.0f}, 1.0f / 44.0f}));

// Breakpoint 0 keeps its fixed 5 ms, 220-sample length, and a new time for it is ignored.
TEST(Envelope, BreakpointZeroKeepsItsTime)
{
    krsp_eg_breakpoint eg;
    eg.setBreakpointTime(0, 50.0f);
    EXPECT_EQ(eg.getBreakpointTime(0), 5.0f);
    EXPECT_EQ(eg.getBreakpointSamples(0), 220);
}

// At 96 kHz: 5 ms gives 480 samples, 1 ms gives 96, 10 ms gives 960 and 100 ms gives 9600. The
// rate change also leaves an idle envelope idle.
TEST(Envelope, SampleRateChangeRecomputesEveryBreakpoint)
{
    krsp_eg_breakpoint eg;
    makeAttackHoldDecay(eg, 1.0f, 10.0f, 100.0f);
    eg.setSampleRate(96000.0f);
    const int64_t expected[] = {480, 96, 960, 9600};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(eg.getBreakpointSamples(i), expected[i]) << i;
    EXPECT_TRUE(eg.isIdle());
}

// Zero, negative, infinite and NaN rates leave the rate at 44100 and the lengths unchanged.
TEST(Envelope, UnusableSampleRatesAreIgnored)
{
    krsp_eg_breakpoint eg;
    for (float rate : {0.0f, -48000.0f, std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()}) {
        eg.setSampleRate(rate);
        EXPECT_EQ(eg.getSampleRate(), 44100.0f) << rate;
        EXPECT_EQ(eg.getBreakpointSamples(0), 220) << rate;
    }
}

// The hold shrinks from 4410 to 220 samples after 300 have already run, so the next sample ends
// it. In the second run, 10 of the 44 hold samples have run, leaving 34: after 33 more the hold is
// still running, and the 34th moves on to segment 3.
TEST(Envelope, ARunningSegmentTakesANewLengthAtOnce)
{
    krsp_eg_breakpoint eg;
    makeAttackHoldDecay(eg, 0.0f, 100.0f, 0.0f);
    eg.start();
    run(eg, 1 + 300);                 // attack, then 300 samples of hold
    eg.setBreakpointTime(2, 5.0f);    // 220 samples: already past, the hold ends now
    EXPECT_EQ(eg.processLinear(), 1.0f);
    EXPECT_EQ(eg.getSegment(), 3);
    eg.start();
    run(eg, 1 + 10);
    eg.setBreakpointTime(2, 1.0f);    // 44 samples: 34 left
    run(eg, 33);
    EXPECT_EQ(eg.getSegment(), 2);
    eg.processLinear();
    EXPECT_EQ(eg.getSegment(), 3);
}

// After the attack, the hold and 20 decay samples, 441 - 20 = 421 decay samples remain. The output
// reaches 0 part-way through and stays there instead of going below it.
TEST(Envelope, ALengthenedSegmentStopsAtItsLevel)
{
    krsp_eg_breakpoint eg;
    makeAttackHoldDecay(eg, 0.0f, 0.0f, 1.0f);  // 44-sample decay
    eg.start();
    run(eg, 2 + 20);
    eg.setBreakpointTime(3, 10.0f);  // 441 samples, slope unchanged
    const std::vector<float> out = run(eg, 421);
    for (size_t k = 0; k < out.size(); ++k)
        ASSERT_GE(out[k], 0.0f) << k;
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_TRUE(eg.isIdle());
}

// One ramp sample runs before the rate change and four after it, still making five. The sixth
// output is the attack's first value, 0.
TEST(Envelope, RateChangeDuringTheRestartRampKeepsItFiveSamples)
{
    krsp_eg_breakpoint eg;
    makeAttackHoldDecay(eg, 2.0f, 10.0f, 100.0f);
    eg.start();
    run(eg, 5 + 88 + 10);
    eg.start();
    eg.processLinear();
    eg.setSampleRate(48000.0f);
    std::vector<float> out = run(eg, 4);
    EXPECT_EQ(eg.getSegment(), 1);
    EXPECT_GE(out.back(), 0.0f);
    EXPECT_EQ(eg.processLinear(), 0.0f);  // the attack's first sample
}

// A week is 604800 s. At 44100 Hz that is 26,671,680,000 samples, and at 192 kHz it is
// 116,121,600,000 samples, both beyond int32. So segment lengths are 64-bit, and only stop() ends
// such a hold.
TEST(Envelope, WeekLongHoldLastsUntilStop)
{
    krsp_eg_breakpoint eg;
    makeAttackHoldDecay(eg, 0.0f, 604800000.0f, 10.0f);
    EXPECT_GT(eg.getBreakpointSamples(2), int64_t(std::numeric_limits<int32_t>::max()));
    eg.setSampleRate(192000.0f);
    EXPECT_GT(eg.getBreakpointSamples(2), int64_t(100000000000));
    eg.start();
    eg.processLinear();
    for (int k = 0; k < 1000000; ++k)
        ASSERT_EQ(eg.processLinear(), 1.0f);
    EXPECT_TRUE(eg.isRunning());
    eg.stop();
    EXPECT_TRUE(eg.isIdle());
    EXPECT_EQ(eg.processLinear(), 0.0f);
}

// Infinity and FLT_MAX clamp to kMaxSegmentSamples, NaN leaves the previous length, and negative
// infinity gives the one-sample minimum.
TEST(Envelope, HugeAndNonsenseTimesStayWellDefined)
{
    krsp_eg_breakpoint eg;
    eg.setBreakpointTime(1, std::numeric_limits<float>::infinity());
    EXPECT_EQ(eg.getBreakpointSamples(1), krsp_eg_breakpoint::kMaxSegmentSamples);
    eg.setBreakpointTime(1, std::numeric_limits<float>::max());
    EXPECT_EQ(eg.getBreakpointSamples(1), krsp_eg_breakpoint::kMaxSegmentSamples);
    eg.setBreakpointTime(1, std::numeric_limits<float>::quiet_NaN());  // ignored
    EXPECT_EQ(eg.getBreakpointSamples(1), krsp_eg_breakpoint::kMaxSegmentSamples);
    eg.setBreakpointTime(1, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(eg.getBreakpointSamples(1), 1);
}

// Indices outside the current breakpoint count change nothing, and their sample count reads 0.
// addBreakpoint returns each new index until kMaxBreakpoints is reached, then returns -1.
TEST(Envelope, OutOfRangeIndicesAreIgnored)
{
    krsp_eg_breakpoint eg;
    for (int32_t i : {-1, 2, 99}) {
        eg.setBreakpointLevel(i, 1.0f);
        eg.setBreakpointTime(i, 1.0f);
        eg.setBreakpointCurve(i, 1.0f);
        eg.updateSamples(i);
        EXPECT_EQ(eg.getBreakpointSamples(i), 0);
    }
    EXPECT_EQ(eg.getBreakpointCount(), 2);
    for (int32_t k = 2; k < krsp_eg_breakpoint::kMaxBreakpoints; ++k)
        EXPECT_EQ(eg.addBreakpoint(0.0f, 1.0f), k);
    EXPECT_EQ(eg.addBreakpoint(0.0f, 1.0f), -1);
}

// stop() during the hold jumps to the last breakpoint's level of 0.25, not to the current output
// of 1.
TEST(Envelope, StopHoldsTheLastLevel)
{
    krsp_eg_breakpoint eg;
    makeAttackHoldDecay(eg, 0.0f, 10.0f, 10.0f);
    eg.setBreakpointLevel(3, 0.25f);
    eg.start();
    run(eg, 5);
    eg.stop();
    EXPECT_TRUE(eg.isIdle());
    EXPECT_EQ(eg.processLinear(), 0.25f);
}

// Both envelopes run 272 samples: 5 ramp, 88 attack, 44 hold, 132 decay and 3 more after the end.
// A curved run started by trigger() with curve 0 must track the linear one throughout.
TEST(CurvedEnvelope, FlatCurveFollowsTheLinearOutput)
{
    krsp_eg_breakpoint linear, curved;
    makeAttackHoldDecay(linear, 2.0f, 1.0f, 3.0f);
    makeAttackHoldDecay(curved, 2.0f, 1.0f, 3.0f);
    linear.start();
    curved.trigger();
    for (int k = 0; k < 5 + 88 + 44 + 132 + 3; ++k)
        ASSERT_NEAR(curved.process(0.0f), linear.processLinear(), 1e-5f) << k;
    EXPECT_TRUE(curved.isIdle());
}

// With 1 ms segments there is no ramp, and each segment lasts 44 samples. So out[44] is the start
// of the hold and out[88] is the start of the decay, and the envelope is idle after 132 samples.
TEST(CurvedEnvelope, CurveBendsTheSegmentButKeepsItsEnds)
{
    krsp_eg_breakpoint eg;
    makeAttackHoldDecay(eg, 1.0f, 1.0f, 1.0f);
    eg.setBreakpointCurve(0, 1.0f);  // attack: rising span, so the fast-start form
    eg.setBreakpointCurve(2, 1.0f);  // decay: falling span, so the slow-start form
    eg.trigger();
    std::vector<float> out;
    for (int k = 0; k < 44 * 3; ++k)
        out.push_back(eg.process(0.0f));
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_GT(out[22], 0.9f);  // 1 - 0.5^10
    for (int k = 1; k < 44; ++k)
        EXPECT_GE(out[k], out[k - 1]) << k;
    EXPECT_EQ(out[44], 1.0f);
    EXPECT_EQ(out[88], 1.0f);
    EXPECT_GT(out[88 + 22], 0.99f);  // 1 - 0.5^10 of the way down is still near the top
    EXPECT_TRUE(eg.isIdle());
}

}  // namespace
