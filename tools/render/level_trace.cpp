// Accumulates sums of squares and peaks over fixed windows.
#include "tools/render/level_trace.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {
// Below about -80 dBFS a gain estimate is noise, so none is drawn.
constexpr double kSilentMeanSquare = 1e-8;
}  // namespace

// Takes the larger of 5 ms of frames and a 4000th of the render, and at least one frame. At 48000
// Hz a 10 s render (480000 frames) gets 240 frames, and a 600 s render gets 7200, about 4000
// windows.
int LevelTrace::windowFor(double rate, int64_t totalFrames) {
    const int64_t shortest = static_cast<int64_t>(rate * 0.005);
    const int64_t forLength = totalFrames / 4000;
    return static_cast<int>(std::max<int64_t>(1, std::max(shortest, forLength)));
}

LevelTrace::LevelTrace(int windowFrames, bool stereoOutput)
    : window_(std::max(1, windowFrames)), stereo_(stereoOutput) {}

// The sums carry over between calls, so windows run across block boundaries. outRight is null for
// mono output, and its sums stay at zero.
void LevelTrace::add(const float* inLeft, const float* inRight, const float* outLeft,
                     const float* outRight, int frames) {
    for (int i = 0; i < frames; ++i) {
        const double l = inLeft[i], r = inRight[i];
        inL_ += l * l;
        inR_ += r * r;
        outL_ += static_cast<double>(outLeft[i]) * outLeft[i];
        peakL_ = std::max(peakL_, std::fabs(outLeft[i]));
        if (outRight) {
            outR_ += static_cast<double>(outRight[i]) * outRight[i];
            peakR_ = std::max(peakR_, std::fabs(outRight[i]));
        }
        if (++filled_ == window_) close();
    }
}

// Emits the last, partial window; without this call, a tail shorter than a window never reaches
// the plot.
void LevelTrace::finish() {
    if (filled_ > 0) close();
}

void LevelTrace::close() {
    const double n = filled_;
    TracePoint p;
    p.inputRms = static_cast<float>(std::sqrt((inL_ + inR_) / (2.0 * n)));
    // Both sums cover the same n frames, so their ratio equals the ratio of mean squares, and its
    // root is the RMS gain.
    p.gainLeft = inL_ / n > kSilentMeanSquare ? static_cast<float>(std::sqrt(outL_ / inL_))
                                              : NAN;
    p.gainRight = (stereo_ && inR_ / n > kSilentMeanSquare)
                      ? static_cast<float>(std::sqrt(outR_ / inR_))
                      : NAN;
    p.outputPeakLeft = peakL_;
    p.outputPeakRight = stereo_ ? peakR_ : 0.0f;
    points_.push_back(p);
    filled_ = 0;
    inL_ = inR_ = outL_ = outR_ = 0.0;
    peakL_ = peakR_ = 0.0f;
}

}  // namespace render
