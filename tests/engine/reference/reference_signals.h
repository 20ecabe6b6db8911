// Deterministic test signals for the reference tests, made once per rate and length.
#pragma once

#include <cstdint>
#include <vector>

namespace reference {

struct Signals {
    std::vector<float> left, right;
};

// Tones with loud bursts over a quiet bed with a little noise, different on each side.
const Signals& signalsAt(double rate, int64_t frames);
// The same with now and then a value no converter should send: NaN, infinities,
// overflowing levels, denormals and negative zero.
const Signals& wildSignalsAt(double rate, int64_t frames);

}  // namespace reference
