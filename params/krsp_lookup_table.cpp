// krsp_lookup_table: building the curve modes and interpolated lookup.
#include "params/krsp_lookup_table.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfSqrt2 = 0.7071067811865476;
}  // namespace

// Fewer than 2 points are raised to 2, so build's n - 1 divisor is never 0. The extra zeroed float
// is the guard point.
krsp_lookup_table::krsp_lookup_table(int32_t points)
    : numPoints_(points < 2 ? 2 : points), points_(static_cast<size_t>(numPoints_) + 1, 0.0f) {}

void krsp_lookup_table::build(int32_t mode, float a, float b) {
    const int32_t n = numPoints_;
    const double da = a;
    const double db = b;
    for (int32_t i = 0; i < n; ++i) {
        // t runs from 0 at i = 0 to exactly 1 at i = n - 1.
        const double t = static_cast<double>(i) / (n - 1);
        double y;
        switch (mode) {
            case kExponential:
                // Equal to a * (b / a)^t. Example: a = 20, b = 20000 and t = 0.5 give about 632.5.
                y = da * std::pow(2.0, t * std::log(db / da) / std::log(2.0));
                break;
            case kLogTaper:
                // At t = 0, log10(0.1) + 1 is already 0. At t = 1, the result is b, and a b of 0
                // scales by 1.
                y = i == 0 ? 0.0 : (std::log10(t * 0.9 + 0.1) + 1.0) * (db == 0.0 ? 1.0 : db);
                break;
            case kDecibelRange: {
                const double g1 = std::pow(10.0, da / 20.0);
                const double g2 = std::pow(10.0, db / 20.0);
                // Example: a = -60 and b = 0 give gains 0.001..1, and t = 0.5 gives about 0.0316.
                // Point 0 is forced to silence.
                y = i == 0 ? 0.0 : g1 * std::exp(t * std::log(g2 / g1));
                break;
            }
            case kCrossfadeOut:
            case kCrossfadeIn: {
                // u spans -pi/4..pi/4, so the rise goes 0 to 1 and the fall 1 to 0. The two
                // squares always sum to 1.
                const double u = (t - 0.5) * kPi / 2.0;
                y = (mode == kCrossfadeOut ? std::cos(u) - std::sin(u) : std::cos(u) + std::sin(u)) *
                    kHalfSqrt2;
                break;
            }
            case kDecibelToGain:
                // Example with a * b = 60: t = 0.1 gives -20 / 60 + 1, about 0.667.
                y = 20.0 * std::log10(t) / (da * db) + 1.0;
                if (!(y >= 0.0)) y = 0.0;  // also -inf and NaN at t = 0
                if (y > 1.0) y = 1.0;
                break;
            case kSineBipolar: y = std::sin((t - 0.5) * kPi); break;
            case kSineRise: y = std::sin(t * kPi / 2.0); break;
            case kCosineFall: y = std::cos(t * kPi / 2.0); break;
            case kSineSquaredRise: {
                const double s = std::sin(t * kPi / 2.0);
                y = s * s;
                break;
            }
            default: y = points_[static_cast<size_t>(i)]; break;  // unknown mode: unchanged
        }
        points_[static_cast<size_t>(i)] = static_cast<float>(y);
    }
    // The guard point lets lookup read points_[i + 1] at x = 1 without leaving the table.
    points_[static_cast<size_t>(n)] = points_[static_cast<size_t>(n - 1)];
    (void)lookup(0.0f);
}

float krsp_lookup_table::lookup(float x) const {
    // Hosts may hand over values outside 0..1; read the nearest end instead of
    // running off the table.
    if (!(x > 0.0f)) x = 0.0f;
    if (x > 1.0f) x = 1.0f;
    // With 1024 points, x = 0.5 gives p = 511.5, averaging points 511 and 512. x = 1 gives i =
    // 1023 with weight 0 on the guard.
    const float p = static_cast<float>(numPoints_ - 1) * x;
    const int32_t i = static_cast<int32_t>(p);
    const float f = p - static_cast<float>(i);
    const float out = (1.0f - f) * points_[static_cast<size_t>(i)] + f * points_[static_cast<size_t>(i) + 1];
    // Kept only for lastOutput(). build's final lookup(0) sets it to point 0.
    last_.store(out, std::memory_order_relaxed);
    return out;
}
