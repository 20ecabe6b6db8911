// One-pole smoothers and level followers: coefficients, offset arithmetic, rate changes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/krsp_smoother.h"
#include "dsp/krsp_smoother_lag_processor.h"

namespace {

// One unit of single-precision rounding at the +5 offset.
const float kOffsetUlp = std::nextafter(5.0f, 10.0f) - 5.0f;

// A time in seconds and the one-pole coefficient expected for it at 44100 Hz.
struct CoefCase {
    float seconds;
    float expected;
};

class CoefficientAt44100 : public ::testing::TestWithParam<CoefCase> {};

// The coefficient is exp(-1/(44100 × seconds)). For example, 0.005 s gives exp(-1/220.5) =
// 0.995475, 0.0001 s gives exp(-1/4.41) = 0.797114, and 0 s gives 0. The lag processor and the
// smoother must use the same formula.
TEST_P(CoefficientAt44100, MatchesTheOnePoleTimeConstant)
{
    const CoefCase c = GetParam();
    krsp_smoother_lag_processor lag;
    lag.setAttackTime(c.seconds);
    lag.setReleaseTime(c.seconds);
    EXPECT_NEAR(lag.getAttackCoef(), c.expected, 1e-6f);
    EXPECT_NEAR(lag.getReleaseCoef(), c.expected, 1e-6f);
    krsp_smoother smoother;
    smoother.setTime(c.seconds);
    EXPECT_NEAR(smoother.getAttackCoef(), c.expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(EffectSettings, CoefficientAt44100,
                         ::testing::Values(CoefCase{0.005f, 0.995475f}, CoefCase{0.0001f, 0.797114f},
                                           CoefCase{0.3f, 0.999924f}, CoefCase{0.00001f, 0.103563f},
                                           CoefCase{0.01f, 0.997735f}, CoefCase{0.0f, 0.0f}));

// The defaults are a 44100 Hz rate, 44.1 samples per millisecond and 5 ms for both attack and
// release.
TEST(LagProcessor, StartsAtZeroWithTheFiveMillisecondCoefficients)
{
    krsp_smoother_lag_processor lag;
    EXPECT_EQ(lag.getValue(), 0.0f);
    EXPECT_EQ(lag.getSampleRate(), 44100.0f);
    EXPECT_EQ(lag.getSamplesPerMs(), 44100.0f * 0.001f);
    EXPECT_EQ(lag.getAttackCoef(), std::exp(-1.0f / (44100.0f * 0.005f)));
    EXPECT_EQ(lag.getReleaseCoef(), lag.getAttackCoef());
}

// With a coefficient of 0.797114, one step from 0 towards 1 gives 1 - 0.797114 = 0.202886.
TEST(LagProcessor, FirstSampleOfAFastRise)
{
    krsp_smoother_lag_processor lag;
    lag.setAttackTime(0.0001f);
    EXPECT_NEAR(lag.process(1.0f), 0.202886f, 2 * kOffsetUlp);
}

// After a full rise, the first falling sample must be the previous output times the release
// coefficient.
TEST(LagProcessor, RisesWithAttackAndFallsWithRelease)
{
    krsp_smoother_lag_processor lag;
    lag.setAttackTime(0.0001f);
    lag.setReleaseTime(0.3f);
    float y = 0.0f;
    for (int k = 0; k < 441; ++k)
        y = lag.process(1.0f);
    EXPECT_NEAR(y, 1.0f, 1e-5f);  // 10 ms is a hundred rise time constants
    const float afterOneFall = lag.process(0.0f);
    EXPECT_NEAR(afterOneFall, y * lag.getReleaseCoef(), 2 * kOffsetUlp);
}

// An input equal to the current state must give exactly that state back, with no drift from
// rounding.
TEST(LagProcessor, FeedingTheOutputBackLeavesTheStateAlone)
{
    krsp_smoother_lag_processor lag;
    lag.setAttackTime(0.001f);
    lag.setReleaseTime(0.2f);
    for (int k = 0; k < 17; ++k)
        lag.process(0.7f);
    const float y = lag.getValue();
    EXPECT_EQ(lag.process(y), y);
    EXPECT_EQ(lag.getValue(), y);
}

// setValue moves both the output and the target, so a tick afterwards does not move.
TEST(LagProcessor, SetValueJumpsAndGetValueReadsBack)
{
    for (float v : {0.25f, -1.0f, 0.0f, 3.5f}) {
        krsp_smoother_lag_processor lag;
        lag.setValue(v);
        EXPECT_NEAR(lag.getValue(), v, kOffsetUlp) << v;
        // The target moved too: a tick stays where it is.
        EXPECT_NEAR(lag.tick(), v, kOffsetUlp) << v;
    }
}

// Ticking towards a stored target must match process() fed that target every sample.
TEST(LagProcessor, TickGlidesTowardsTheStoredTarget)
{
    krsp_smoother_lag_processor lag;
    EXPECT_EQ(lag.tick(), 0.0f);  // no target yet: holds at rest
    lag.setTarget(1.0f);
    EXPECT_EQ(lag.getValue(), 0.0f);  // setting a target does not move the output
    krsp_smoother_lag_processor fed;
    for (int k = 0; k < 50; ++k)
        EXPECT_EQ(lag.tick(), fed.process(1.0f)) << k;
}

// A divisor of 2 turns 0.01 s and 0.3 s into 0.005 s and 0.15 s. Zero and negative divisors are
// ignored and the old divisor stays.
TEST(LagProcessor, TimeDivisorShortensBothTimes)
{
    krsp_smoother_lag_processor divided, halved;
    divided.setAttackTime(0.01f);
    divided.setReleaseTime(0.3f);
    divided.setTimeDivisor(2);
    halved.setAttackTime(0.005f);
    halved.setReleaseTime(0.15f);
    EXPECT_NEAR(divided.getAttackCoef(), halved.getAttackCoef(), 1e-7f);
    EXPECT_NEAR(divided.getReleaseCoef(), halved.getReleaseCoef(), 1e-7f);
    for (int32_t bad : {0, -3}) {
        divided.setTimeDivisor(bad);
        EXPECT_EQ(divided.getTimeDivisor(), 2);
    }
}

// A time of 0 gives a coefficient of 0, so each output equals its input. A negative time behaves
// the same way.
TEST(LagProcessor, ZeroTimeFollowsTheInputAtOnce)
{
    krsp_smoother_lag_processor lag;
    lag.setAttackTime(0.0f);
    lag.setReleaseTime(-1.0f);  // nonsense times behave as 0, never as a growing coefficient
    EXPECT_NEAR(lag.process(0.8f), 0.8f, kOffsetUlp);
    EXPECT_NEAR(lag.process(0.1f), 0.1f, kOffsetUlp);
}

// NaN and infinite inputs return the current output unchanged. Bad times, targets and values are
// dropped, so the state, the coefficient and later ticks stay finite.
TEST(LagProcessor, NonFiniteInputsAndTimesAreIgnored)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    krsp_smoother_lag_processor lag;
    lag.setAttackTime(0.001f);
    for (int k = 0; k < 10; ++k)
        lag.process(0.5f);
    const float y = lag.getValue();
    const float coef = lag.getAttackCoef();
    for (float bad : {nan, inf, -inf}) {
        EXPECT_EQ(lag.process(bad), y);
        lag.setAttackTime(bad);
        lag.setTarget(bad);
        lag.setValue(bad);
    }
    EXPECT_EQ(lag.getValue(), y);
    EXPECT_EQ(lag.getAttackCoef(), coef);
    EXPECT_TRUE(std::isfinite(lag.tick()));
}

// The input alternates eight 0s and eight 1s. Block counts of 0 or below must not touch the state.
TEST(LagProcessor, ProcessBlockMatchesProcess)
{
    krsp_smoother_lag_processor a, b;
    a.setAttackTime(0.0001f);
    b.setAttackTime(0.0001f);
    std::vector<float> in(64), out(64, -9.0f);
    for (size_t k = 0; k < in.size(); ++k)
        in[k] = (k / 8) % 2 ? 1.0f : 0.0f;
    a.processBlock(in.data(), out.data(), static_cast<int32_t>(in.size()));
    for (size_t k = 0; k < in.size(); ++k)
        EXPECT_EQ(out[k], b.process(in[k])) << k;
    a.processBlock(in.data(), out.data(), 0);
    a.processBlock(in.data(), out.data(), -5);
    EXPECT_EQ(a.getValue(), b.getValue());
}

// A smoother uses its attack coefficient in both directions. A fall from 1 therefore mirrors the
// rise, and the stored release coefficient keeps its 5 ms default.
TEST(Smoother, RisesAndFallsAlikeWhateverTheReleaseTime)
{
    krsp_smoother smoother;
    smoother.setAttackTime(0.001f);
    smoother.setReleaseTime(0.5f);  // kept, but a smoother has one time only
    krsp_smoother_lag_processor reference;
    reference.setAttackTime(0.001f);
    reference.setReleaseTime(0.001f);
    std::vector<float> rise;
    for (int k = 0; k < 200; ++k) {
        rise.push_back(smoother.process(1.0f));
        EXPECT_EQ(rise.back(), reference.process(1.0f)) << k;
    }
    smoother.setValue(1.0f);
    for (int k = 0; k < 200; ++k)
        EXPECT_NEAR(1.0f - smoother.process(0.0f), rise[k], 2 * kOffsetUlp) << k;
    EXPECT_NEAR(smoother.getReleaseCoef(), std::exp(-1.0f / (44100.0f * 0.005f)), 1e-7f);
}

// Going from 1 towards 0 with the attack coefficient gives 1 × exp(-1/88.2) ≈ 0.989 after one
// tick.
TEST(Smoother, TickUsesTheAttackCoefficientBothWays)
{
    krsp_smoother smoother;
    smoother.setTime(0.002f);
    smoother.setReleaseTime(0.0f);
    smoother.setValue(1.0f);
    smoother.setTarget(0.0f);
    const float first = smoother.tick();
    EXPECT_NEAR(first, smoother.getAttackCoef(), 2 * kOffsetUlp);
    EXPECT_GT(first, 0.5f);  // a release of 0 would have jumped to 0
}

// A rate change keeps the current output and recomputes the 5 ms coefficients as exp(-1/240) at 48
// kHz, along with samples per millisecond and the sample period.
TEST(SampleRate, ChangeRecomputesCoefficientsAndKeepsTheOutput)
{
    krsp_smoother_lag_processor lag;
    krsp_smoother smoother;
    for (int k = 0; k < 30; ++k) {
        lag.process(1.0f);
        smoother.process(1.0f);
    }
    const float lagOut = lag.getValue();
    const float smoothOut = smoother.getValue();
    lag.setSampleRate(48000.0f);
    smoother.setSampleRate(48000.0f);
    EXPECT_EQ(lag.getValue(), lagOut);
    EXPECT_EQ(smoother.getValue(), smoothOut);
    const float expected = std::exp(-1.0f / (0.005f * 48000.0f));
    EXPECT_EQ(lag.getAttackCoef(), expected);
    EXPECT_EQ(lag.getReleaseCoef(), expected);
    EXPECT_EQ(smoother.getAttackCoef(), expected);
    EXPECT_EQ(lag.getSamplesPerMs(), 48000.0f * 0.001f);
    EXPECT_EQ(lag.getSamplePeriod(), 1.0f / 48000.0f);
}

// The list includes -0 and the smallest denormal. After each one, every setting and the output
// remain as they were at 44100 Hz.
TEST(SampleRate, UnusableRatesAreIgnored)
{
    const float bad[] = {0.0f, -0.0f, -44100.0f, std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::denorm_min()};
    for (float rate : bad) {
        krsp_smoother_lag_processor lag;
        krsp_smoother smoother;
        lag.setAttackTime(0.0001f);
        lag.process(1.0f);
        const float out = lag.getValue();
        lag.setSampleRate(rate);
        smoother.setSampleRate(rate);
        EXPECT_EQ(lag.getSampleRate(), 44100.0f) << rate;
        EXPECT_EQ(lag.getSamplePeriod(), 1.0f / 44100.0f) << rate;
        EXPECT_EQ(lag.getValue(), out) << rate;
        EXPECT_NEAR(lag.getAttackCoef(), 0.797114f, 1e-6f) << rate;
        EXPECT_TRUE(std::isfinite(lag.process(0.5f))) << rate;
        EXPECT_TRUE(std::isfinite(smoother.process(0.5f))) << rate;
    }
}

// The base block returns its input unchanged, and processBlock copies input to output sample by
// sample.
TEST(Block, BaseProcessPassesThrough)
{
    krsp_block block;
    EXPECT_EQ(block.process(0.3f), 0.3f);
    float in[3] = {1.0f, -2.0f, 3.0f}, out[3] = {};
    block.processBlock(in, out, 3);
    EXPECT_EQ(out[1], -2.0f);
}

}  // namespace
