// AudioEffect: the record, the basic dispatcher and the host requests.
#include "host/audio_effect.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/aeff_editor.h"

namespace {

// Hosts hand us fixed-size buffers; never write past them and always terminate.
void copyText(char* dst, const char* src, int32_t maxLen) {
    // snprintf truncates to maxLen − 1 characters and terminates; a zero or negative maxLen writes
    // nothing.
    if (!dst || maxLen <= 0) return;
    std::snprintf(dst, static_cast<size_t>(maxLen), "%s", src);
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    // Zeroing first leaves every field not set below at zero or null.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffectClass;
    cEffect.process = processClass;
    cEffect.setParameter = setParameterClass;
    cEffect.getParameter = getParameterClass;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    // The static trampolines find the instance through object.
    cEffect.object = this;
    cEffect.uniqueID = fourCharCode("NoEf");
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingClass;
    cEffect.processDoubleReplacing = processDoubleReplacingClass;
}

// The effect owns the editor given to setEditor.
AudioEffect::~AudioEffect() { delete editor; }

intptr_t AudioEffect::dispatchEffectClass(AEffect* e, int32_t opcode, int32_t index,
                                          intptr_t value, void* ptr, float opt) {
    if (!e || !e->object) return 0;
    auto* self = static_cast<AudioEffect*>(e->object);
    // The instance is deleted after its own close ran, so e must not be used after this returns 1.
    if (opcode == effClose) {
        self->dispatcher(opcode, index, value, ptr, opt);
        delete self;
        return 1;
    }
    return self->dispatcher(opcode, index, value, ptr, opt);
}

void AudioEffect::processClass(AEffect* e, float** inputs, float** outputs, int32_t frames) {
    static_cast<AudioEffect*>(e->object)->process(inputs, outputs, frames);
}

void AudioEffect::processReplacingClass(AEffect* e, float** inputs, float** outputs,
                                        int32_t frames) {
    static_cast<AudioEffect*>(e->object)->processReplacing(inputs, outputs, frames);
}

void AudioEffect::processDoubleReplacingClass(AEffect* e, double** inputs, double** outputs,
                                              int32_t frames) {
    static_cast<AudioEffect*>(e->object)->processDoubleReplacing(inputs, outputs, frames);
}

void AudioEffect::setParameterClass(AEffect* e, int32_t index, float value) {
    static_cast<AudioEffect*>(e->object)->setParameter(index, value);
}

float AudioEffect::getParameterClass(AEffect* e, int32_t index) {
    return static_cast<AudioEffect*>(e->object)->getParameter(index);
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effOpen: open(); return 0;
        case effClose: close(); return 0;
        case effSetProgram:
            // Out-of-range program numbers are ignored.
            if (value >= 0 && value < numPrograms) setProgram(static_cast<int32_t>(value));
            return 0;
        case effGetProgram: return getProgram();
        // Text requests are skipped when the host passes no buffer.
        case effSetProgramName: if (text) setProgramName(text); return 0;
        case effGetProgramName: if (text) getProgramName(text); return 0;
        case effGetParamLabel: if (text) getParameterLabel(index, text); return 0;
        case effGetParamDisplay: if (text) getParameterDisplay(index, text); return 0;
        case effGetParamName: if (text) getParameterName(index, text); return 0;
        case effSetSampleRate: setSampleRate(opt); return 0;
        case effSetBlockSize: setBlockSize(static_cast<int32_t>(value)); return 0;
        case effMainsChanged:
            // Any nonzero value resumes; zero suspends.
            if (value) resume();
            else suspend();
            return 0;
        case effEditGetRect:
            if (editor && ptr) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
            return 0;
        case effEditOpen: return editor ? (editor->open(ptr) ? 1 : 0) : 0;
        case effEditClose: if (editor) editor->close(); return 0;
        case effEditIdle: if (editor) editor->idle(); return 0;
        case effIdentify: return fourCharCode("NvEf");
        // The host's index is reduced to a flag, true when it is nonzero.
        case effGetChunk: return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
        case effSetChunk:
            return ptr ? setChunk(ptr, static_cast<int32_t>(value), index != 0) : 0;
        // Unknown opcodes answer 0.
        default: return 0;
    }
}

void AudioEffect::setParameterAutomated(int32_t index, float value) {
    // The value is applied locally before the host is told of it.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    // The editor flag follows whether an editor is set.
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt, intptr_t fallback) {
    // Without a host callback the fallback is returned instead.
    if (!audioMaster) return fallback;
    return audioMaster(&cEffect, opcode, index, value, ptr, opt);
}

int32_t AudioEffect::getMasterVersion() {
    const intptr_t version = callHost(audioMasterVersion, 0, 0, nullptr, 0.0f, 1);
    // A host answering 0 is treated as version 1 as well.
    return version ? static_cast<int32_t>(version) : 1;
}

int32_t AudioEffect::getCurrentUniqueId() {
    return static_cast<int32_t>(callHost(audioMasterCurrentId));
}

void AudioEffect::masterIdle() { callHost(audioMasterIdle); }

bool AudioEffect::isInputConnected(int32_t input) {
    // true when the host answers 0.
    return callHost(audioMasterPinConnected, input, 0) == 0;
}

bool AudioEffect::isOutputConnected(int32_t output) {
    return callHost(audioMasterPinConnected, output, 1) == 0;
}

void AudioEffect::dB2string(float value, char* text, int32_t maxLen) {
    if (value <= 0.0f) {
        // Zero or negative gain has no finite level; otherwise 0.5 gives 20·log10(0.5) = −6.02.
        copyText(text, "-oo", maxLen);
        return;
    }
    float2string(20.0f * std::log10(value), text, maxLen);
}

void AudioEffect::Hz2string(float samples, char* text, int32_t maxLen) {
    const float rate = getSampleRate();
    // A period of zero samples gives "0.00"; otherwise 100 samples at 44100 Hz give 441.00.
    if (samples == 0.0f) {
        float2string(0.0f, text, maxLen);
        return;
    }
    float2string(rate / samples, text, maxLen);
}

void AudioEffect::ms2string(float samples, char* text, int32_t maxLen) {
    const float rate = getSampleRate();
    // 4410 samples at 44100 Hz give 100.00; a zero rate gives 0.00.
    float2string(rate > 0.0f ? samples * 1000.0f / rate : 0.0f, text, maxLen);
}

void AudioEffect::float2string(float value, char* text, int32_t maxLen) {
    char buffer[64];
    // Formatted to two decimals in a local buffer, then cut to fit maxLen.
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    copyText(text, buffer, maxLen);
}

void AudioEffect::int2string(int32_t value, char* text, int32_t maxLen) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    copyText(text, buffer, maxLen);
}
