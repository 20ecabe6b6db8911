// One-pole level follower with separate rise and fall times.
#pragma once

#include "dsp/krsp_block.h"

// The state and the target are kept offset by +5.0 so the one-pole never runs
// into denormals near zero; all arithmetic is single precision on the offset values.
class krsp_smoother_lag_processor : public krsp_block
{
public:
    krsp_smoother_lag_processor();
    ~krsp_smoother_lag_processor() override;

    void setSampleRate(float rate) override;   // ignores unusable rates, keeps the output
    float process(float x) override;           // follower step towards x; non-finite x is ignored

    virtual void setAttackTime(float seconds);          // non-finite times are ignored
    virtual void setReleaseTime(float seconds);
    virtual void setTimeDivisor(int32_t n);             // n < 1 is ignored
    virtual void setTarget(float x);                    // glide target for tick(); the output is unchanged
    virtual void setValue(float x);                     // jump: output and target become x
    virtual float tick();                       // follower step towards the stored target
    virtual float getValue() const;
    virtual void updateCoefficients();

    float getAttackTime() const { return attackTime.load(std::memory_order_relaxed); }
    float getReleaseTime() const { return releaseTime.load(std::memory_order_relaxed); }
    int32_t getTimeDivisor() const { return timeDivisor.load(std::memory_order_relaxed); }
    float getAttackCoef() const { return attackCoef.load(std::memory_order_relaxed); }
    float getReleaseCoef() const { return releaseCoef.load(std::memory_order_relaxed); }

    static constexpr float kOffset = 5.0f;

protected:
    // exp(-1 / ((seconds / timeDivisor) * sampleRate)); 0 when that time is 0 or less.
    float coefficientFor(float seconds) const;
    float step(float offsetTarget, float coef);

    // Relaxed atomics: times are set from the parameter path while the audio thread
    // runs the block, and editors read the output from their own thread.
    std::atomic<float> attackTime;
    std::atomic<float> releaseTime;
    std::atomic<int32_t> timeDivisor;
    std::atomic<float> attackCoef;
    std::atomic<float> releaseCoef;
    std::atomic<float> state;
    std::atomic<float> target;
};
