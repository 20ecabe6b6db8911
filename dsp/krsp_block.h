// Base of the per-sample DSP blocks: the sample-rate constants and the block loop.
#pragma once

#include <atomic>
#include <cstdint>

class krsp_block
{
public:
    krsp_block();
    virtual ~krsp_block();

    virtual void reset();
    // Rates that are not finite and positive (or whose period is not finite) are ignored,
    // so no coefficient or sample count can ever become NaN or infinite.
    virtual void setSampleRate(float rate);
    virtual void emptyHook1();
    virtual float process(float x);
    // out[k] = process(in[k]) for k = 0..n-1; n <= 0 does nothing.
    virtual void processBlock(const float* in, float* out, int32_t n);
    virtual void emptyHook2();

    float getSampleRate() const { return sampleRate.load(std::memory_order_relaxed); }
    float getSamplePeriod() const { return samplePeriod.load(std::memory_order_relaxed); }
    float getSamplesPerMs() const { return samplesPerMs.load(std::memory_order_relaxed); }

    static bool isUsableSampleRate(float rate);

protected:
    // Relaxed atomics: the host may change the rate on another thread than the audio one.
    std::atomic<float> sampleRate;
    std::atomic<float> samplePeriod;
    std::atomic<float> samplesPerMs;
};
