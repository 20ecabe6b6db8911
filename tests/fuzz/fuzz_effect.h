// An Orbisto effect for the fuzz targets, with its assignments file in a
// private folder and no X display; plus audio buffers and a check that finite
// input gave finite output.
#pragma once

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/orbisto.h"
#include "host/vst_abi.h"
#include "tests/fuzz/scratch_folder.h"

namespace fuzz {

inline intptr_t host(AEffect*, int32_t opcode, int32_t, intptr_t value, void*, float) {
    static VstTimeInfo time = [] {
        VstTimeInfo t{};
        t.sampleRate = 44100.0;
        t.tempo = 120.0;
        t.flags = kVstPpqPosValid | kVstTempoValid;
        return t;
    }();
    switch (opcode) {
        case audioMasterVersion: return 2400;
        case audioMasterGetTime: return reinterpret_cast<intptr_t>(&time);
        default: return value * 0;
    }
}

// The process-wide set-up every target needs once: a private data folder and no X display.
inline void prepareProcess() {
    static const ScratchFolder data;
    static const bool done = [] {
        setenv("ORBISTO_DATA_DIR", data.path().c_str(), 1);
        unsetenv("DISPLAY");
        return true;
    }();
    (void)done;
}

// A new effect as the entry point makes it; effClose deletes it.
inline AEffect* makeEffect() {
    prepareProcess();
    return (new Orbisto(host))->getAeffect();
}

class Audio {
public:
    static constexpr int32_t kFrames = 256;
    Audio() : in_(2, std::vector<float>(kFrames)), out_(2, std::vector<float>(kFrames)) {
        for (int c = 0; c < 2; ++c) {
            ins_[c] = in_[c].data();
            outs_[c] = out_[c].data();
        }
    }
    // One block of a steady test tone at `level`; aborts on output that is not finite.
    void run(AEffect* effect, int32_t frames, float level) {
        if (frames < 0 || frames > kFrames) frames = kFrames;
        for (int c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i)
                in_[c][i] = level * std::sin(0.05f * static_cast<float>(i + c * 7));
        effect->processReplacing(effect, ins_, outs_, frames);
        for (int c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i)
                if (!std::isfinite(out_[c][i])) std::abort();
    }

private:
    std::vector<std::vector<float>> in_, out_;
    float* ins_[2];
    float* outs_[2];
};

}  // namespace fuzz
