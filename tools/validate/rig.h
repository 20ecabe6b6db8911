// A loaded plug-in with host-side audio buffers, test signals and the checks
// on its output that every part of the battery uses.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/validate/check.h"
#include "tools/vsthost/vst_host.h"

namespace validate {

enum class Signal { kSilence, kNoise, kDc, kDenormal, kNaN, kInfinity, kMixedBad };

class Rig {
public:
    static constexpr int32_t kCapacity = 16384;  // frames per channel in every buffer

    // Loads the plug-in; null with the reason in *error.
    static std::unique_ptr<Rig> load(const Context& context, std::string* error);
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    vsthost::Plugin& plugin() { return *plugin_; }
    AEffect* effect() { return plugin_->effect(); }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) {
        return plugin_->dispatch(opcode, index, value, ptr, opt);
    }
    // effOpen, rate, block size, resume and start, as most hosts do.
    void start(float rate = 44100.0f, int32_t blockSize = 512);
    // effStopProcess and suspend.
    void stop();

    // Fills the inputs with the signal and runs one block; false with the
    // reason when the output is not finite.
    bool process(Signal signal, int32_t frames, std::string* why = nullptr);
    // Runs blocks for about `seconds` of audio at `rate`; false at the first
    // block with output that is not finite.
    bool run(Signal signal, double seconds, int32_t frames, std::string* why, float rate = 44100.0f);
    // Whether the last block's output is finite everywhere; the first bad sample in *why.
    bool outputFinite(int32_t frames, std::string* why) const;
    float outputPeak(int32_t frames) const;

    int32_t inputs() const { return static_cast<int32_t>(inPointers_.size()); }
    int32_t outputs() const { return static_cast<int32_t>(outPointers_.size()); }
    float** inputPointers() { return inPointers_.data(); }
    float** outputPointers() { return outPointers_.data(); }

    // Audio on a thread of its own: blocks of noise until stopped, as a host's
    // engine runs while its user-interface thread does other things.
    void startAudioThread(int32_t frames = 256);
    // Stops it; false with the first problem it saw (output not finite).
    bool stopAudioThread(std::string* why);

private:
    Rig() = default;
    void fill(Signal signal, int32_t frames);

    std::unique_ptr<vsthost::Plugin> plugin_;
    std::vector<std::vector<float>> in_, out_;
    std::vector<float*> inPointers_, outPointers_;
    uint32_t noiseState_ = 0x12345678u;

    std::thread audio_;
    std::atomic<bool> audioRunning_{false};
    std::atomic<bool> audioFault_{false};
    std::string audioWhy_;
};

// "NaN", "inf", or the number.
std::string describe(float value);

// Loads the plug-in for a check, or says why not.
std::unique_ptr<Rig> loadRig(const Context& context, Outcome* failure);

}  // namespace validate
