// Deterministic test signals for the reference tests, made once per rate and length.
#include "tests/engine/reference/reference_signals.h"

#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace reference {

namespace {

// Two distinct deterministic channels: tones with loud bursts (to cross any trigger
// threshold and fall back below it) over a quiet bed with a little noise.
std::vector<float> testSignal(int32_t channel, int64_t frames, double rate)
{
    std::vector<float> out(static_cast<size_t>(frames));
    // Each channel gets its own noise seed, so the two sides never carry the same hiss.
    uint32_t noise = 0x1234567u + static_cast<uint32_t>(channel) * 77u;
    const double freq = channel == 0 ? 220.0 : 331.0;
    const double burstOffset = channel == 0 ? 0.0 : 0.13;
    for (int64_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / rate;
        // A burst fills the first 0.05 s of every 0.2 s cycle. The right side is shifted by 0.13
        // s, so at t = 0.1 the left is quiet (cycle 0.1) while the right is loud (cycle 0.03).
        const double cycle = std::fmod(t + burstOffset, 0.2);
        const double amp = cycle < 0.05 ? 0.98 : 0.04;
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits of the generator scaled to [0, 1), centred and scaled, keep the hiss
        // within ±0.005.
        const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.01;
        out[static_cast<size_t>(n)] =
            static_cast<float>(amp * std::sin(2.0 * M_PI * freq * t) + hiss);
    }
    return out;
}

}  // namespace

const Signals& signalsAt(double rate, int64_t frames)
{
    // std::map never moves its entries, so references returned earlier stay valid as new rates and
    // lengths are added.
    static std::map<std::pair<double, int64_t>, Signals> cache;
    Signals& s = cache[{rate, frames}];
    // An empty left channel marks an entry that was just inserted and still needs filling.
    if (s.left.empty()) {
        s.left = testSignal(0, frames, rate);
        s.right = testSignal(1, frames, rate);
    }
    return s;
}

const Signals& wildSignalsAt(double rate, int64_t frames)
{
    static std::map<std::pair<double, int64_t>, Signals> cache;
    Signals& s = cache[{rate, frames}];
    if (s.left.empty()) {
        // The clean signals are copied first and then spoiled only at scattered frames.
        s = signalsAt(rate, frames);
        const float wild[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              1e35f, -3e38f, 1e-40f, -0.0f};
        uint32_t r = 99u;
        // The generator state carries over from left to right, so the two channels are spoiled at
        // different frames, with gaps of 1 to 4000 frames.
        for (std::vector<float>* channel : {&s.left, &s.right})
            for (int64_t n = 0; n < frames; n += 1 + static_cast<int64_t>((r >> 8) % 4000u)) {
                r = r * 1664525u + 1013904223u;
                (*channel)[static_cast<size_t>(n)] = wild[(r >> 12) % 7u];
            }
    }
    return s;
}

}  // namespace reference
