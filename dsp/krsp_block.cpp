// Base of the per-sample DSP blocks: the sample-rate constants and the block loop.
#include "dsp/krsp_block.h"

#include <cmath>

// Works at 44100 Hz (44.1 samples per ms) until setSampleRate is given a usable rate.
krsp_block::krsp_block()
    : sampleRate(44100.0f), samplePeriod(1.0f / 44100.0f), samplesPerMs(44100.0f * 0.001f)
{
}

krsp_block::~krsp_block() = default;

void krsp_block::reset() {}

bool krsp_block::isUsableSampleRate(float rate)
{
    // The reciprocal check catches tiny positive rates such as 1e-40, which pass the first two
    // tests but whose period overflows to infinity.
    return std::isfinite(rate) && rate > 0.0f && std::isfinite(1.0f / rate);
}

void krsp_block::setSampleRate(float rate)
{
    if (!isUsableSampleRate(rate))
        return;
    // Three separate relaxed stores: a reader on another thread may briefly see the new rate with
    // the old period.
    sampleRate.store(rate, std::memory_order_relaxed);
    samplesPerMs.store(rate * 0.001f, std::memory_order_relaxed);
    samplePeriod.store(1.0f / rate, std::memory_order_relaxed);
}

void krsp_block::emptyHook1() {}

float krsp_block::process(float x) { return x; }

void krsp_block::processBlock(const float* in, float* out, int32_t n)
{
    for (int32_t k = 0; k < n; ++k)
        out[k] = process(in[k]);
}

void krsp_block::emptyHook2() {}
