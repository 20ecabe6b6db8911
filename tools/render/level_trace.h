// Per-window measurements of a render for the plot: input level, the gain each
// output channel applies to its input, and the output envelope.
#pragma once

#include <cstdint>
#include <vector>

namespace render {

struct TracePoint {
    float inputRms;      // both inputs together, linear
    float gainLeft;      // output RMS over input RMS; NaN where the input is silent
    float gainRight;
    float outputPeakLeft;
    float outputPeakRight;
};

class LevelTrace {
public:
    // A window of about 5 ms, longer for long renders so the trace stays small.
    static int windowFor(double rate, int64_t totalFrames);

    LevelTrace(int windowFrames, bool stereoOutput);
    // inputs: the left and right signal fed to the effect (the same pointer twice for mono).
    void add(const float* inLeft, const float* inRight, const float* outLeft,
             const float* outRight, int frames);
    void finish();

    int windowFrames() const { return window_; }
    bool stereoOutput() const { return stereo_; }
    const std::vector<TracePoint>& points() const { return points_; }

private:
    void close();

    int window_;
    bool stereo_;
    int filled_ = 0;
    double inL_ = 0, inR_ = 0, outL_ = 0, outR_ = 0;
    float peakL_ = 0, peakR_ = 0;
    std::vector<TracePoint> points_;
};

}  // namespace render
