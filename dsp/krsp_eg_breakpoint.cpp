// Multi-segment breakpoint envelope, played once from the start on each start().
#include "dsp/krsp_eg_breakpoint.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr auto relaxed = std::memory_order_relaxed;
}

krsp_eg_breakpoint::krsp_eg_breakpoint()
{
    // Two breakpoints at level 0 make a minimal envelope; startLevel takes the last one's level
    // and segment -1 leaves it idle.
    addBreakpoint(0.0f, 200.0f);
    addBreakpoint(0.0f, 100.0f);
    // The first breakpoint's time only matters after a rate change; it starts at 5 ms.
    bp[0].timeMs.store(5.0f, relaxed);
    updateSamples(0);
    startLevel = levelOf(getBreakpointCount() - 1);
    segment.store(-1, relaxed);
}

krsp_eg_breakpoint::~krsp_eg_breakpoint() = default;

void krsp_eg_breakpoint::setSampleRate(float rate)
{
    if (!isUsableSampleRate(rate))
        return;
    krsp_eg::setSampleRate(rate);
    for (int32_t i = 0; i < getBreakpointCount(); ++i)
        updateSamples(i);
}

int32_t krsp_eg_breakpoint::addBreakpoint(float level, float timeMs)
{
    const int32_t index = getBreakpointCount();
    // Returns -1 when the fixed array is full, and the count is left unchanged.
    if (index >= kMaxBreakpoints)
        return -1;
    bp[index].level.store(level, relaxed);
    bp[index].timeMs.store(timeMs, relaxed);
    bp[index].curve.store(0.0f, relaxed);
    // The count is raised only after the new entry's fields are stored.
    breakpointCount.store(index + 1, relaxed);
    updateSamples(index);
    return index;
}

void krsp_eg_breakpoint::setBreakpointLevel(int32_t i, float level)
{
    if (!isValidIndex(i))
        return;
    bp[i].level.store(level, relaxed);
    updateSamples(i);
}

void krsp_eg_breakpoint::setBreakpointTime(int32_t i, float timeMs)
{
    // Breakpoint 0's time is not settable and NaN is rejected; a negative time passes but
    // updateSamples turns it into one sample.
    if (i < 1 || !isValidIndex(i) || std::isnan(timeMs))
        return;
    bp[i].timeMs.store(timeMs, relaxed);
    updateSamples(i);
}

void krsp_eg_breakpoint::setBreakpointCurve(int32_t i, float curve)
{
    if (isValidIndex(i))
        bp[i].curve.store(curve, relaxed);
}

void krsp_eg_breakpoint::updateSamples(int32_t i)
{
    if (!isValidIndex(i))
        return;
    // Example: 2 ms × 44.1 samples/ms = 88.2, truncated to 88; 0.3 ms gives 13.23 and becomes 13.
    const float exact = bp[i].timeMs.load(relaxed) * getSamplesPerMs();
    int64_t n = 1;
    // Lengths are clamped to [1, kMaxSegmentSamples] (NaN fails both tests and gives 1), so
    // dividing by segmentLength never divides by zero.
    if (exact >= static_cast<float>(kMaxSegmentSamples))
        n = kMaxSegmentSamples;
    else if (exact >= 1.0f)
        n = static_cast<int64_t>(exact);
    bp[i].samples.store(n, relaxed);
    // A running segment picks the new length up at its next sample (refreshSegmentLength).
}

float krsp_eg_breakpoint::getBreakpointLevel(int32_t i) const
{
    return isValidIndex(i) ? levelOf(i) : 0.0f;
}

float krsp_eg_breakpoint::getBreakpointTime(int32_t i) const
{
    return isValidIndex(i) ? bp[i].timeMs.load(relaxed) : 0.0f;
}

float krsp_eg_breakpoint::getBreakpointCurve(int32_t i) const
{
    return isValidIndex(i) ? bp[i].curve.load(relaxed) : 0.0f;
}

int64_t krsp_eg_breakpoint::getBreakpointSamples(int32_t i) const
{
    return isValidIndex(i) ? samplesOf(i) : 0;
}

void krsp_eg_breakpoint::start()
{
    counter = 0;
    // When the first segment is longer than 1 ms, a kRestartRampSamples ramp (segment 0) from the
    // current output to 0 runs first, then segment 1 follows. The four-breakpoint bench envelope,
    // with 2 ms, takes this path.
    if (bp[1].timeMs.load(relaxed) > 1.0f) {
        // Soft restart: glide from wherever the output is to 0 first, so a retrigger never clicks.
        const float from = getOutput();
        startLevel = from;
        segmentLength = kRestartRampSamples;
        slope = (0.0f - from) / static_cast<float>(kRestartRampSamples);
        segment.store(0, relaxed);
    } else {
        // Short first segment: start directly on segment 1 from breakpoint 0's level.
        startLevel = levelOf(0);
        segmentLength = samplesOf(1);
        slope = (levelOf(1) - startLevel) / static_cast<float>(segmentLength);
        segment.store(1, relaxed);
    }
}

void krsp_eg_breakpoint::stop()
{
    // A stopped envelope holds the final breakpoint's level.
    startLevel = levelOf(getBreakpointCount() - 1);
    segment.store(-1, relaxed);
}

bool krsp_eg_breakpoint::isRunning() const { return getSegment() >= 0; }

bool krsp_eg_breakpoint::isIdle() const { return getSegment() == -1; }

bool krsp_eg_breakpoint::leaveSegment(int32_t finished)
{
    // Snapping to the finished breakpoint's exact level keeps rounding in the slope or curve from
    // carrying into the next segment.
    startLevel = levelOf(finished);
    // After the last breakpoint the envelope goes idle and holds that level.
    if (finished + 1 >= getBreakpointCount()) {
        segment.store(-1, relaxed);
        return false;
    }
    segmentLength = samplesOf(finished + 1);
    counter = 0;
    return true;
}

void krsp_eg_breakpoint::beginNextLinear(int32_t finished)
{
    if (!leaveSegment(finished))
        return;
    const int32_t next = finished + 1;
    // Per-sample increment, for example from 0 to 1 over 88 samples gives about 0.01136.
    slope = (levelOf(next) - startLevel) / static_cast<float>(segmentLength);
    segment.store(next, relaxed);
}

float krsp_eg_breakpoint::processLinear()
{
    return stepLinear();
}

void krsp_eg_breakpoint::setCurve(float c)
{
    // The curved path keeps c in slope; curveExponent = 10^|c|, so c = 0 gives 1 (straight line)
    // and c = ±0.5 gives about 3.16.
    slope = c;
    rising = c > 0.0f;
    curveExponent = std::pow(10.0f, rising ? c : -c);
}

void krsp_eg_breakpoint::trigger()
{
    start();
    const int32_t seg = getSegment();
    span = levelOf(seg) - startLevel;
    // The restart ramp (segment 0) is always straight; a direct start on segment 1 takes
    // breakpoint 0's curve.
    float c = seg > 0 ? bp[0].curve.load(relaxed) : 0.0f;
    // For a rising span the sign is flipped, so a positive curve on the way up gives 1 − (1 − t)^e
    // (fast start, slow finish), while on the way down it gives t^e (slow start).
    if (span > 0.0f)
        c = -c;
    setCurve(c);
}

void krsp_eg_breakpoint::beginNextCurved(int32_t finished)
{
    if (!leaveSegment(finished))
        return;
    const int32_t next = finished + 1;
    span = levelOf(next) - startLevel;
    float c = bp[finished].curve.load(relaxed);
    if (span > 0.0f)
        c = -c;
    setCurve(c);
    segment.store(next, relaxed);
}

float krsp_eg_breakpoint::process(float)
{
    const int32_t seg = segment.load(relaxed);
    if (seg < 0) {
        // Idle output is the held startLevel, stored so getOutput agrees with it.
        output.store(startLevel, relaxed);
        return startLevel;
    }
    // Picks up a length changed by updateSamples while this segment runs.
    refreshSegmentLength(seg);
    const float t = static_cast<float>(counter) / static_cast<float>(segmentLength);
    // If a shortened length leaves counter past it, t exceeds 1 and the previous output is kept
    // until the segment ends.
    if (t <= 1.0f) {
        // The power runs per sample only for a non-zero curve; a flat curve is exact without it.
        const float e = curveExponent;
        // Example: t = 0.5 and e = 3.16 on a rising curve gives about 0.112 of the span.
        const float y = rising ? (e == 1.0f ? t : std::pow(t, e))
                               : 1.0f - (e == 1.0f ? 1.0f - t : std::pow(1.0f - t, e));
        output.store(y * span + startLevel, relaxed);
    }
    ++counter;
    // Reaching the length moves to the next segment, which starts from the finished breakpoint's
    // exact level.
    if (counter >= segmentLength)
        beginNextCurved(seg);
    return getOutput();
}
