// The process-wide sample-rate constants every instance shares.
#pragma once

#include <atomic>
#include <cstdint>

// The last setSampleRate of any instance sets them for all; instances on other
// threads read them, so each value is a relaxed atomic read and written whole.
struct AudioClock {
    std::atomic<float> sampleRate;
    std::atomic<float> samplesPerMs;
    std::atomic<float> samplePeriod;
    std::atomic<float> samplePeriodMs;
};

extern AudioClock audioClock;

// Only selector -100 sets the clock; any other selector is ignored.
constexpr int32_t kAudioClockSampleRate = -100;
void setAudioClock(int32_t selector, float rate);
