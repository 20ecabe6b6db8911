// The validator's rig: buffers, signals and output checks around a loaded plug-in.
#include "tools/validate/rig.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace validate {

// %g keeps up to six significant digits: 0.37 gives "0.37", 1e30 gives "1e+30" and 44100 gives
// "44100".
std::string describe(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+inf" : "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::unique_ptr<Rig> Rig::load(const Context& context, std::string* error) {
    // The constructor is private, so this is the only way to get a Rig.
    std::unique_ptr<Rig> rig(new Rig());
    rig->plugin_ = vsthost::Plugin::load(context.pluginPath, error);
    if (!rig->plugin_) return nullptr;
    // Hosts give at least one buffer per side, and as many as the effect declares.
    const AEffect* e = rig->effect();
    // A declared count of 0 or fewer still gets one buffer, so the pointer arrays are never empty.
    const int32_t ins = e->numInputs > 0 ? e->numInputs : 1;
    const int32_t outs = e->numOutputs > 0 ? e->numOutputs : 1;
    if (ins > 64 || outs > 64) {
        if (error) *error = "the effect declares " + std::to_string(e->numInputs) + " inputs and " +
                            std::to_string(e->numOutputs) + " outputs";
        return nullptr;
    }
    // Every channel holds kCapacity frames, so any block of up to 16384 frames fits.
    rig->in_.assign(static_cast<size_t>(ins), std::vector<float>(kCapacity));
    rig->out_.assign(static_cast<size_t>(outs), std::vector<float>(kCapacity));
    // The pointers are taken after assign(), and in_ and out_ are never resized afterwards, so
    // they stay valid.
    for (auto& c : rig->in_) rig->inPointers_.push_back(c.data());
    for (auto& c : rig->out_) rig->outPointers_.push_back(c.data());
    return rig;
}

std::unique_ptr<Rig> loadRig(const Context& context, Outcome* failure) {
    step("loading the plug-in");
    std::string why;
    std::unique_ptr<Rig> rig = Rig::load(context, &why);
    // On failure the Outcome already carries the text the check returns.
    if (!rig) *failure = fail("cannot load: " + why);
    return rig;
}

Rig::~Rig() {
    // Stops an audio thread a check left running before the members, plugin_ among them, are
    // destroyed.
    audioRunning_.store(false);
    if (audio_.joinable()) audio_.join();
}

void Rig::start(float rate, int32_t blockSize) {
    step("start (effOpen, rate " + describe(rate) + ", block size " + std::to_string(blockSize) +
         ", resume)");
    plugin_->start(rate, blockSize);
}

void Rig::stop() {
    step("stop (effStopProcess, suspend)");
    // effStopProcess comes before the suspend, the reverse of start's order.
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
}

void Rig::fill(Signal signal, int32_t frames) {
    // Only the first `frames` samples of each channel are written, and the rest keep earlier
    // contents.
    for (size_t c = 0; c < in_.size(); ++c) {
        float* x = in_[c].data();
        for (int32_t i = 0; i < frames; ++i) {
            switch (signal) {
                case Signal::kSilence: x[i] = 0.0f; break;
                case Signal::kNoise:
                    // The noise state is shared by all channels and carries over between calls, so
                    // channels differ and no block repeats the previous one.
                    noiseState_ = noiseState_ * 1664525u + 1013904223u;
                    // The state is read as a signed 32-bit value and divided by 2^31, which gives
                    // samples in [-1, 1).
                    x[i] = static_cast<float>(static_cast<int32_t>(noiseState_)) * (1.0f / 2147483648.0f);
                    break;
                // Full-scale DC: +1 on even channels, -1 on odd ones.
                case Signal::kDc: x[i] = c % 2 ? -1.0f : 1.0f; break;
                // 1e-40 is below the smallest normal float (about 1.18e-38), so each sample is
                // denormal.
                case Signal::kDenormal: x[i] = (i % 2 ? -1.0f : 1.0f) * 1e-40f; break;
                case Signal::kNaN: x[i] = std::numeric_limits<float>::quiet_NaN(); break;
                case Signal::kInfinity:
                    x[i] = (i % 2 ? -1.0f : 1.0f) * std::numeric_limits<float>::infinity();
                    break;
                case Signal::kMixedBad: {
                    const float bad[4] = {std::numeric_limits<float>::quiet_NaN(),
                                          std::numeric_limits<float>::infinity(), 1e30f, 0.5f};
                    // The channel shifts the pattern: frame 0 is NaN on channel 0 and infinite on
                    // channel 1.
                    x[i] = bad[(i + static_cast<int32_t>(c)) % 4];
                    break;
                }
            }
        }
    }
}

bool Rig::outputFinite(int32_t frames, std::string* why) const {
    // Channel by channel, then frame by frame, so *why names the first bad sample in that order.
    for (size_t c = 0; c < out_.size(); ++c)
        for (int32_t i = 0; i < frames; ++i)
            if (!std::isfinite(out_[c][static_cast<size_t>(i)])) {
                if (why)
                    *why = "output " + describe(out_[c][static_cast<size_t>(i)]) + " at frame " +
                           std::to_string(i) + " of channel " + std::to_string(c);
                return false;
            }
    return true;
}

float Rig::outputPeak(int32_t frames) const {
    float peak = 0.0f;
    for (const auto& c : out_)
        for (int32_t i = 0; i < frames; ++i) peak = std::fmax(peak, std::fabs(c[static_cast<size_t>(i)]));
    return peak;
}

bool Rig::process(Signal signal, int32_t frames, std::string* why) {
    fill(signal, frames);
    plugin_->processReplacing(inPointers_.data(), outPointers_.data(), frames);
    return outputFinite(frames, why);
}

bool Rig::run(Signal signal, double seconds, int32_t frames, std::string* why, float rate) {
    // One block more than the time needs: 1.0 s at 44100 Hz in 512-frame blocks is 86.13, which
    // truncates to 86 and becomes 87 blocks (44544 frames); 0 frames divides by 1 instead.
    const int64_t blocks = static_cast<int64_t>(seconds * rate / (frames > 0 ? frames : 1)) + 1;
    for (int64_t b = 0; b < blocks; ++b) {
        std::string problem;
        if (!process(signal, frames, &problem)) {
            // The block index is added so a failure points at where in the run it happened.
            if (why) *why = problem + " in block " + std::to_string(b);
            return false;
        }
    }
    return true;
}

void Rig::startAudioThread(int32_t frames) {
    audioRunning_.store(true);
    audioFault_.store(false);
    audio_ = std::thread([this, frames] {
        while (audioRunning_.load(std::memory_order_relaxed)) {
            std::string why;
            // Only the first fault is kept, and audioWhy_ is written before the flag is set.
            if (!process(Signal::kNoise, frames, &why) && !audioFault_.load()) {
                audioWhy_ = why;
                audioFault_.store(true);
            }
        }
    });
}

bool Rig::stopAudioThread(std::string* why) {
    audioRunning_.store(false);
    // audioWhy_ is read only after join(), so the audio thread no longer writes it.
    if (audio_.joinable()) audio_.join();
    if (audioFault_.load()) {
        if (why) *why = "audio thread: " + audioWhy_;
        return false;
    }
    return true;
}

}  // namespace validate
