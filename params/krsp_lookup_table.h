// krsp_lookup_table: a precomputed curve of N + 1 points read with linear interpolation.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class krsp_lookup_table {
public:
    // Curve shapes; a and b are the two range arguments of build().
    enum Mode : int32_t {
        kExponential = 800,     // a * (b / a)^t
        kLogTaper = 810,        // (log10(0.9 t + 0.1) + 1) * b
        kDecibelRange = 812,    // 10^(a/20) .. 10^(b/20), exponential; point 0 is 0
        kCrossfadeOut = 820,    // constant-power fall
        kCrossfadeIn = 821,     // constant-power rise
        kDecibelToGain = 830,   // 20 log10(t) / (a b) + 1, limited to 0..1
        kSineBipolar = 840,
        kSineRise = 842,
        kCosineFall = 843,
        kSineSquaredRise = 845,
    };

    // Allocates points + 1 zeroed floats (the last one is a guard point).
    explicit krsp_lookup_table(int32_t points = 1024);

    // Fills the curve by mode. Points are computed in double and stored as float.
    void build(int32_t mode, float a, float b);

    // Interpolated value at x in 0..1, computed in float. x outside 0..1 (or NaN)
    // reads the nearest end rather than memory past the table.
    float lookup(float x) const;

    float lastOutput() const { return last_.load(std::memory_order_relaxed); }
    int32_t numPoints() const { return numPoints_; }
    float point(int32_t i) const { return points_[static_cast<size_t>(i)]; }

private:
    int32_t numPoints_;
    std::vector<float> points_;
    // Written by whichever thread looks up; relaxed, never used for ordering.
    mutable std::atomic<float> last_{0.0f};
};
