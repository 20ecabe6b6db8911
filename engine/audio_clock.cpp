// The process-wide sample-rate constants: 44100 Hz until a rate is set.
#include "engine/audio_clock.h"

AudioClock audioClock{{44100.0f}, {44100.0f * 0.001f}, {1.0f / 44100.0f},
                      {(1.0f / 44100.0f) * 0.001f}};

void setAudioClock(int32_t selector, float rate) {
    if (selector != kAudioClockSampleRate) return;
    const float period = 1.0f / rate;
    // The four stores are separate, so a reader on another thread may briefly see the new rate
    // beside older derived values.
    audioClock.sampleRate.store(rate, std::memory_order_relaxed);
    audioClock.samplesPerMs.store(rate * 0.001f, std::memory_order_relaxed);
    audioClock.samplePeriod.store(period, std::memory_order_relaxed);
    audioClock.samplePeriodMs.store(period * 0.001f, std::memory_order_relaxed);
}
