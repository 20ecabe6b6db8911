// A small VST 2.4 effect with faults a host meets in the wild, one at a time,
// chosen by $ORBISTO_FAULT, for the validator's own tests: with no fault it is
// a well-behaved gain with one parameter and no editor.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/vst_abi.h"

namespace {

struct Faulty {
    AEffect effect{};
    std::string fault;
    float gain = 0.5f;
    void* kept = nullptr;
};

Faulty* of(AEffect* e) { return static_cast<Faulty*>(e->object); }

intptr_t dispatch(AEffect* e, int32_t opcode, int32_t, intptr_t, void* ptr, float opt) {
    Faulty* f = of(e);
    switch (opcode) {
        case effClose:
            std::free(f->kept);
            delete f;
            return 1;
        case effSetSampleRate:
            if (opt == 0.0f && f->fault == "crash-at-rate-0") std::abort();
            return 0;
        case effGetParamName:
            // A name far past what any host gives.
            if (f->fault == "endless-name") std::memset(ptr, 'x', 4096);
            else std::strcpy(static_cast<char*>(ptr), "Gain");
            return 0;
        case effGetEffectName: std::strcpy(static_cast<char*>(ptr), "Faulty"); return 1;
        default: return 0;
    }
}

void setParameter(AEffect* e, int32_t index, float value) {
    if (index == 0) of(e)->gain = value;  // NaN and all, as many effects do
}

float getParameter(AEffect* e, int32_t index) {
    const float gain = of(e)->gain;
    return index == 0 && std::isfinite(gain) ? std::fmin(std::fmax(gain, 0.0f), 1.0f) : 0.0f;
}

void processReplacing(AEffect* e, float** in, float** out, int32_t frames) {
    Faulty* f = of(e);
    if (f->fault == "allocate-while-processing") {
        std::free(f->kept);
        f->kept = std::malloc(64);
    }
    float gain = f->gain;
    if (f->fault != "nan-follows-parameter") gain = std::isnan(gain) ? 0.5f : std::fmin(std::fmax(gain, 0.0f), 1.0f);
    for (int c = 0; c < 2; ++c)
        for (int32_t i = 0; i < frames; ++i) out[c][i] = (std::isfinite(in[c][i]) ? in[c][i] : 0.0f) * gain;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    auto* f = new Faulty();
    const char* fault = std::getenv("ORBISTO_FAULT");
    f->fault = fault ? fault : "";
    AEffect& e = f->effect;
    e.magic = kEffectMagic;
    e.dispatcher = dispatch;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.processReplacing = processReplacing;
    e.numPrograms = 0;
    e.numParams = 1;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.flags = effFlagsCanReplacing;
    e.object = f;
    e.uniqueID = fourCharCode("Flty");
    e.version = 1;
    return &e;
}
