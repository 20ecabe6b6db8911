// One-pole smoother: a lag processor whose attack time serves both directions.
#include "dsp/krsp_smoother.h"

#include <cmath>

krsp_smoother::krsp_smoother() = default;

krsp_smoother::~krsp_smoother() = default;

float krsp_smoother::process(float x)
{
    if (!std::isfinite(x))
        return getValue();
    const float t = x + kOffset;
    target.store(t, std::memory_order_relaxed);
    // Always the attack coefficient, whether the target lies above or below the state, so rising
    // and falling take the same time.
    return step(t, attackCoef.load(std::memory_order_relaxed));
}

float krsp_smoother::tick()
{
    return step(target.load(std::memory_order_relaxed), attackCoef.load(std::memory_order_relaxed));
}

void krsp_smoother::updateCoefficients()
{
    // releaseCoef is left as it stands, and neither process nor tick in this class reads it.
    attackCoef.store(coefficientFor(attackTime.load(std::memory_order_relaxed)),
                     std::memory_order_relaxed);
}

void krsp_smoother::setTime(float seconds)
{
    // setAttackTime calls the virtual updateCoefficients, so only attackCoef is recomputed.
    setAttackTime(seconds);
}
