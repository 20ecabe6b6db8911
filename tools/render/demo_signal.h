// The built-in demo: a few bars of a synthesized stereo drum-and-pad loop,
// the same samples on every run and for every block size.
#pragma once

#include <cstdint>

#include "tools/render/audio_io.h"

namespace render {

constexpr int kDemoBars = 4;

// Left and right sample of the demo loop at frame t.
void demoSample(int64_t t, double rate, double tempo, float* left, float* right);

class DemoSource : public AudioSource {
public:
    DemoSource(double rate, double tempo, bool mono);
    int channels() const override { return mono_ ? 1 : 2; }
    double sampleRate() const override { return rate_; }
    int64_t frames() const override { return frames_; }
    int read(float* const* channels, int n) override;

private:
    double rate_;
    double tempo_;
    bool mono_;
    int64_t frames_;
    int64_t position_ = 0;
};

}  // namespace render
