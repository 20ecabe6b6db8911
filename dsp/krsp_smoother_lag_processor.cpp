// One-pole level follower with separate rise and fall times.
#include "dsp/krsp_smoother_lag_processor.h"

#include <cmath>

namespace {
constexpr auto relaxed = std::memory_order_relaxed;
}

krsp_smoother_lag_processor::krsp_smoother_lag_processor()
    : attackTime(0.005f), releaseTime(0.005f), timeDivisor(1), attackCoef(0.0f),
      releaseCoef(0.0f), state(kOffset),
      // The target starts at output 0 (plus a negligible 1e-12), so tick() before any
      // setTarget() holds the output at 0 instead of gliding towards -5.
      target(kOffset + 1e-12f)
{
    // This is the value coefficientFor(0.005) gives with a divisor of 1. At 44100 Hz that is 220.5
    // samples, so exp(-1/220.5) ≈ 0.99547.
    const float c = std::exp(-1.0f / (getSampleRate() * 0.005f));
    attackCoef.store(c, relaxed);
    releaseCoef.store(c, relaxed);
}

krsp_smoother_lag_processor::~krsp_smoother_lag_processor() = default;

void krsp_smoother_lag_processor::setSampleRate(float rate)
{
    if (!isUsableSampleRate(rate))
        return;
    krsp_block::setSampleRate(rate);
    reset();
    // This runs after the new rate is stored, so the coefficients use it. It is virtual, so a
    // derived class recomputes only what it reads.
    updateCoefficients();
}

float krsp_smoother_lag_processor::coefficientFor(float seconds) const
{
    const float divisor = static_cast<float>(timeDivisor.load(relaxed));
    // For example, 0.01 s with a divisor of 2 at 48000 Hz is 240 samples, which gives a
    // coefficient of exp(-1/240) ≈ 0.99584.
    const float timeInSamples = (seconds / divisor) * getSampleRate();
    // The negated test also sends a NaN product to 0, not only zero and negative times.
    if (!(timeInSamples > 0.0f))
        return 0.0f;  // a time of 0 jumps straight to the input
    return std::exp(-1.0f / timeInSamples);
}

void krsp_smoother_lag_processor::updateCoefficients()
{
    attackCoef.store(coefficientFor(attackTime.load(relaxed)), relaxed);
    releaseCoef.store(coefficientFor(releaseTime.load(relaxed)), relaxed);
}

void krsp_smoother_lag_processor::setAttackTime(float seconds)
{
    if (!std::isfinite(seconds))
        return;
    attackTime.store(seconds, relaxed);
    updateCoefficients();
}

void krsp_smoother_lag_processor::setReleaseTime(float seconds)
{
    if (!std::isfinite(seconds))
        return;
    releaseTime.store(seconds, relaxed);
    updateCoefficients();
}

void krsp_smoother_lag_processor::setTimeDivisor(int32_t n)
{
    // Rejecting n < 1 keeps coefficientFor from dividing by zero or flipping the sign of the time.
    if (n < 1)
        return;
    timeDivisor.store(n, relaxed);
    updateCoefficients();
}

void krsp_smoother_lag_processor::setTarget(float x)
{
    if (std::isfinite(x))
        target.store(x + kOffset, relaxed);
}

void krsp_smoother_lag_processor::setValue(float x)
{
    if (!std::isfinite(x))
        return;
    const float t = x + kOffset;
    target.store(t, relaxed);
    state.store(t, relaxed);
}

float krsp_smoother_lag_processor::getValue() const
{
    // The offset is removed here, so callers see the plain level.
    return state.load(relaxed) - kOffset;
}

float krsp_smoother_lag_processor::step(float t, float coef)
{
    // This is t + (state − t)·coef. A coef of 0 lands on t at once, and values near 1 creep. For
    // example, a state of 5 (output 0), a target of 6 (input 1) and a coef of 0.99 give 5.01,
    // which is returned as 0.01.
    const float s = (state.load(relaxed) - t) * coef + t;
    state.store(s, relaxed);
    return s - kOffset;
}

float krsp_smoother_lag_processor::process(float x)
{
    // A NaN or infinite sample would poison the state for good; hold instead.
    if (!std::isfinite(x))
        return getValue();
    const float t = x + kOffset;
    target.store(t, relaxed);
    // A target above the state rises with attackCoef. A target equal to or below the state uses
    // releaseCoef.
    return step(t, t > state.load(relaxed) ? attackCoef.load(relaxed) : releaseCoef.load(relaxed));
}

float krsp_smoother_lag_processor::tick()
{
    const float t = target.load(relaxed);
    // This is the same step as process, but towards the stored target, which stays unchanged.
    return step(t, t > state.load(relaxed) ? attackCoef.load(relaxed) : releaseCoef.load(relaxed));
}
