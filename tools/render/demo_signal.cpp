// Synthesizes the demo loop sample by sample from the frame number alone:
// kick on beats 1 and 3, snare on 2 and 4, off-beat hats right of centre,
// and a four-chord pad detuned between the channels that ducks under the kick.
#include "tools/render/demo_signal.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// White noise addressed by frame number, so any sample can be computed alone.
double noiseAt(int64_t t, uint32_t seed) {
    uint32_t x = static_cast<uint32_t>(t) * 2654435761u ^ seed;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return static_cast<double>(x) / 2147483648.0 - 1.0;
}

// The kick is the loudest event and peaks just below full scale: an input-level
// trigger set high (around -1 dB) fires on the kicks and on nothing else.
double kick(double tau) {
    if (tau < 0.0 || tau > 0.6) return 0.0;
    const double phase = 45.0 * tau + (75.0 / 30.0) * (1.0 - std::exp(-30.0 * tau));
    const double click = std::min(1.0, tau * 2000.0);
    return 0.92 * click * std::exp(-7.0 * tau) * std::sin(kTwoPi * phase);
}

double snare(double tau, int64_t t) {
    if (tau < 0.0 || tau > 0.4) return 0.0;
    const double body = std::sin(kTwoPi * 190.0 * tau) * std::exp(-25.0 * tau);
    const double rattle = noiseAt(t, 0x5eed1234u) * std::exp(-16.0 * tau);
    return 0.42 * std::min(1.0, tau * 2000.0) * (0.45 * body + 0.55 * rattle);
}

double hat(double tau, int64_t t) {
    if (tau < 0.0 || tau > 0.15) return 0.0;
    // A first difference of white noise: cheap high-pass, still sample-addressable.
    const double hiss = 0.5 * (noiseAt(t, 0xa5a5a5a5u) - noiseAt(t - 1, 0xa5a5a5a5u));
    return 0.16 * hiss * std::exp(-45.0 * tau);
}

// A minor, F major, C major, G major: one chord a bar.
constexpr double kChords[4][3] = {
    {220.00, 261.63, 329.63},
    {174.61, 220.00, 261.63},
    {261.63, 329.63, 392.00},
    {196.00, 246.94, 293.66},
};

double padVoice(double frequency, double tau) {
    double v = 0.0;
    for (int h = 1; h <= 4; ++h) v += std::sin(kTwoPi * frequency * h * tau) / (h * h);
    return v;
}

}  // namespace

void demoSample(int64_t t, double rate, double tempo, float* left, float* right) {
    const double seconds = static_cast<double>(t) / rate;
    const double beatLength = 60.0 / tempo;
    const double beats = seconds / beatLength;
    const double beatInBar = std::fmod(beats, 4.0);
    const int bar = static_cast<int>(std::floor(beats / 4.0));
    const double sinceBeat = (beats - std::floor(beats)) * beatLength;
    const int beat = static_cast<int>(std::floor(beatInBar));

    // Kicks on beats 1 and 3 (0 and 2 counted from zero); the pad ducks under them.
    const double sinceKick = (beatInBar - 2.0 * std::floor(beatInBar / 2.0)) * beatLength;
    const double k = kick(sinceKick);
    const double duck = 1.0 - 0.9 * std::exp(-5.0 * sinceKick);
    const double s = (beat == 1 || beat == 3) ? snare(sinceBeat, t) : 0.0;
    const double eighth = beats * 2.0;
    const bool offBeat = (static_cast<int64_t>(std::floor(eighth)) % 2) == 1;
    const double h = offBeat ? hat((eighth - std::floor(eighth)) * beatLength * 0.5, t) : 0.0;

    // The pad swells in and out of each bar so the chord changes do not click.
    const double barLength = 4.0 * beatLength;
    const double inBar = seconds - bar * barLength;
    const double swell = std::min({1.0, inBar / 0.03, (barLength - inBar) / 0.03});
    const double* chord = kChords[((bar % 4) + 4) % 4];
    double padL = 0.0, padR = 0.0;
    for (int v = 0; v < 3; ++v) {
        padL += padVoice(chord[v] * 0.997, seconds);
        padR += padVoice(chord[v] * 1.003, seconds);
    }
    const double padGain = 0.03 * duck * std::max(0.0, swell);

    *left = static_cast<float>(k + s + 0.55 * h + padGain * padL);
    *right = static_cast<float>(k + s + 1.0 * h + padGain * padR);
}

DemoSource::DemoSource(double rate, double tempo, bool mono)
    : rate_(rate), tempo_(tempo), mono_(mono) {
    frames_ = static_cast<int64_t>(std::llround(kDemoBars * 4.0 * 60.0 / tempo * rate));
}

int DemoSource::read(float* const* channels, int n) {
    const int count = static_cast<int>(std::min<int64_t>(n, frames_ - position_));
    for (int i = 0; i < count; ++i) {
        float l = 0.0f, r = 0.0f;
        demoSample(position_ + i, rate_, tempo_, &l, &r);
        if (mono_) channels[0][i] = 0.5f * (l + r);
        else {
            channels[0][i] = l;
            channels[1][i] = r;
        }
    }
    position_ += count;
    return count;
}

}  // namespace render
