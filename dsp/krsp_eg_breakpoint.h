// Multi-segment breakpoint envelope, played once from the start on each start().
#pragma once

#include "dsp/krsp_eg.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

class krsp_eg_breakpoint : public krsp_eg
{
public:
    // Room for every breakpoint; the array never grows on the audio thread.
    static constexpr int32_t kMaxBreakpoints = 16;
    // Segment lengths are 64-bit sample counts limited to 2^62 samples (over
    // three million years at 44100 Hz), so a "hold forever" time stays a plain number.
    static constexpr int64_t kMaxSegmentSamples = int64_t(1) << 62;
    // The soft restart ramps to 0 in this many samples.
    static constexpr int64_t kRestartRampSamples = 5;

    krsp_eg_breakpoint();
    ~krsp_eg_breakpoint() override;

    void setSampleRate(float rate) override;  // ignores unusable rates; recomputes every segment
    float process(float x) override;          // curved output; the input is ignored
    void trigger() override;                  // start(), then the curved set-up

    // Appends {level, timeMs, curve 0}; returns its index, or -1 when the envelope is full.
    virtual int32_t addBreakpoint(float level, float timeMs);
    // Out-of-range indices are ignored; breakpoint 0 keeps its time.
    virtual void setBreakpointLevel(int32_t i, float level);
    virtual void setBreakpointTime(int32_t i, float timeMs);
    virtual void setBreakpointCurve(int32_t i, float curve);
    virtual void start();
    virtual void stop();
    virtual bool isRunning() const;
    virtual bool isIdle() const;
    virtual float processLinear();            // linear output, one call per sample
    // The same step, inline for callers that run it in a tight loop.
    float stepLinear();
    virtual void updateSamples(int32_t i);    // a running segment takes its new length at once

    int32_t getBreakpointCount() const { return breakpointCount.load(std::memory_order_relaxed); }
    float getBreakpointLevel(int32_t i) const;
    float getBreakpointTime(int32_t i) const;
    float getBreakpointCurve(int32_t i) const;
    int64_t getBreakpointSamples(int32_t i) const;
    int32_t getSegment() const { return segment.load(std::memory_order_relaxed); }
    float getOutput() const { return output.load(std::memory_order_relaxed); }

private:
    // Breakpoint fields are set from the parameter path while the audio thread plays.
    struct Breakpoint
    {
        std::atomic<float> level{0.0f};     // reached at the end of the segment ending here
        std::atomic<float> timeMs{0.0f};    // duration of that segment
        std::atomic<int64_t> samples{1};    // the same in samples, at least 1
        std::atomic<float> curve{0.0f};     // curvature exponent of the curved output
    };

    bool isValidIndex(int32_t i) const { return i >= 0 && i < getBreakpointCount(); }
    float levelOf(int32_t i) const { return bp[i].level.load(std::memory_order_relaxed); }
    int64_t samplesOf(int32_t i) const { return bp[i].samples.load(std::memory_order_relaxed); }
    // Segment 0 is only ever the restart ramp; later segments follow their breakpoint's time.
    void refreshSegmentLength(int32_t seg)
    {
        if (seg > 0)
            segmentLength = samplesOf(seg);
    }
    void setCurve(float c);
    // Moves past a finished segment: its level becomes the start, the next
    // segment's length is read and its counter reset. False when it was the last.
    bool leaveSegment(int32_t finished);
    void beginNextLinear(int32_t finished);
    void beginNextCurved(int32_t finished);

    std::array<Breakpoint, kMaxBreakpoints> bp;
    std::atomic<int32_t> breakpointCount{0};

    // Playing state, owned by the thread that runs the envelope.
    std::atomic<int32_t> segment{-1};   // breakpoint being approached; -1 when idle
    int64_t counter = 0;                // samples produced in the current segment
    float startLevel = 0.0f;            // level at the segment start; the held level when idle
    int64_t segmentLength = 1;
    float slope = 0.0f;                 // linear: increment per sample; curved: curvature
    float span = 0.0f;                  // curved: level difference of the segment
    bool rising = false;                // curved: which curve form
    float curveExponent = 1.0f;         // curved: 10^(+-slope), computed once per segment
    std::atomic<float> output{0.0f};    // last output value
};

inline float krsp_eg_breakpoint::stepLinear()
{
    const int32_t seg = segment.load(std::memory_order_relaxed);
    if (seg < 0) {
        output.store(startLevel, std::memory_order_relaxed);
        return startLevel;
    }
    refreshSegmentLength(seg);
    float y = static_cast<float>(counter) * slope + startLevel;
    if (seg > 0) {
        // A segment lengthened while running keeps its slope: it stops at its
        // breakpoint's level instead of running past it.
        const float end = levelOf(seg);
        y = std::min(std::max(y, std::min(startLevel, end)), std::max(startLevel, end));
    }
    ++counter;
    if (counter >= segmentLength)
        beginNextLinear(seg);
    output.store(y, std::memory_order_relaxed);
    return y;
}
