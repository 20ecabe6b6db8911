// AudioEffectX: extended dispatcher opcodes and typed host requests.
#include "host/audio_effect_x.h"

#include "host/aeff_editor.h"

// Pointer opcodes first check ptr or text for null and answer 0 without calling the hook. Boolean
// hooks are turned into 1 or 0. Every unlisted opcode goes to AudioEffect::dispatcher.
intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
    // This is the same ptr seen as a string. It is cast once and only read by the text opcodes.
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effProcessEvents: return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
        case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
        // The && short-circuits, so string2parameter never receives a null text.
        case effString2Parameter: return text && string2parameter(index, text) ? 1 : 0;
        case effGetProgramNameIndexed:
            // The host's value is passed as the first argument and index as the second.
            return text && getProgramNameIndexed(static_cast<int32_t>(value), index, text) ? 1 : 0;
        case effGetInputProperties:
            return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetOutputProperties:
            return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetPlugCategory: return getPlugCategory();
        case effOfflineNotify:
        case effOfflinePrepare:
        // The three offline opcodes are answered 0 and reach no hook.
        case effOfflineRun: return 0;
        case effProcessVarIo:
            return ptr && processVariableIo(static_cast<VstVariableIo*>(ptr)) ? 1 : 0;
        case effSetSpeakerArrangement:
            // value carries a pointer packed into intptr_t. Neither pointer is checked here, so an
            // override must cope with null.
            return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                         static_cast<VstSpeakerArrangement*>(ptr))
                       ? 1
                       : 0;
        case effSetBypass: return setBypass(value != 0) ? 1 : 0;
        case effGetEffectName: return text && getEffectName(text) ? 1 : 0;
        case effGetVendorString: return text && getVendorString(text) ? 1 : 0;
        case effGetProductString: return text && getProductString(text) ? 1 : 0;
        case effGetVendorVersion: return getVendorVersion();
        case effVendorSpecific: return vendorSpecific(index, value, ptr, opt);
        case effCanDo: return text ? canDo(text) : 0;
        case effGetTailSize: return getGetTailSize();
        case effGetParameterProperties:
            return ptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr))
                       ? 1
                       : 0;
        // This answer is fixed and cannot be changed by an override.
        case effGetVstVersion: return 2400;
        case effEditKeyDown:
        case effEditKeyUp: {
            if (!editor) return 0;
            // The modifiers arrive as a float: anything but a byte value means none.
            const unsigned char modifiers = opt >= 0.0f && opt < 256.0f ? static_cast<unsigned char>(opt) : 0;
            // index becomes the character, and value is cut to one byte for virt. For example,
            // value 300 gives 44, and opt 3.7 gives modifier 3.
            VstKeyCode key{index, static_cast<unsigned char>(value), modifiers};
            // The opcode picks onKeyDown or onKeyUp. The editor's bool answer becomes 1 or 0.
            const bool handled = opcode == effEditKeyDown ? editor->onKeyDown(key)
                                                          : editor->onKeyUp(key);
            return handled ? 1 : 0;
        }
        case effSetEditKnobMode:
            return editor && editor->setKnobMode(static_cast<int32_t>(value)) ? 1 : 0;
        case effGetCurrentMidiProgram: return -1;
        case effGetSpeakerArrangement:
            // Both value and ptr are treated as out-pointer slots. The hook's bool result is
            // dropped, and this opcode always answers 0.
            getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                  static_cast<VstSpeakerArrangement**>(ptr));
            return 0;
        // The sample count is echoed back unchanged.
        case effSetTotalSampleToProcess: return value;
        default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

// A synth always asks for MIDI. Any other effect asks only when its own canDo answers exactly 1,
// so the default canDo of 0 means no request.
void AudioEffectX::resume() {
    if (!(cEffect.flags & effFlagsIsSynth)) {
        // canDo takes a non-const char*, which a string literal cannot bind to in C++, so a
        // writable copy is made.
        char capability[] = "receiveVstMidiEvent";
        const int32_t answer = canDo(capability);
        if (answer != 1) return;
    }
    wantEvents(1);
}

int32_t AudioEffectX::wantEvents(int32_t filter) {
    return static_cast<int32_t>(callHost(audioMasterWantMidi, 0, filter));
}

// The host's integer answer is read as a pointer. A fallback of 0 gives nullptr, so callers must
// check it.
VstTimeInfo* AudioEffectX::getTimeInfo(int32_t filter) {
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

int32_t AudioEffectX::tempoAt(int32_t pos) {
    return static_cast<int32_t>(callHost(audioMasterTempoAt, 0, pos));
}

int32_t AudioEffectX::getNumAutomatableParameters() {
    return static_cast<int32_t>(callHost(audioMasterGetNumAutomatableParameters));
}

int32_t AudioEffectX::getParameterQuantization() {
    return static_cast<int32_t>(callHost(audioMasterGetParameterQuantization));
}

bool AudioEffectX::ioChanged() { return callHost(audioMasterIOChanged) != 0; }
bool AudioEffectX::needIdle() { return callHost(audioMasterNeedIdle) != 0; }

// The width travels in index and the height in value.
bool AudioEffectX::sizeWindow(int32_t width, int32_t height) {
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

// A positive answer replaces sampleRate, for example 48000 becomes 48000.0f. Zero or a negative
// answer keeps the previous value, such as the 44100 default. The float is then widened to double.
double AudioEffectX::updateSampleRate() {
    const intptr_t rate = callHost(audioMasterGetSampleRate);
    if (rate > 0) sampleRate = static_cast<float>(rate);
    return sampleRate;
}

// This follows the same rule: only a positive host answer replaces blockSize. Otherwise the stored
// size, such as 1024, is returned.
int32_t AudioEffectX::updateBlockSize() {
    const intptr_t size = callHost(audioMasterGetBlockSize);
    if (size > 0) blockSize = static_cast<int32_t>(size);
    return blockSize;
}

int32_t AudioEffectX::getInputLatency() {
    return static_cast<int32_t>(callHost(audioMasterGetInputLatency));
}
int32_t AudioEffectX::getOutputLatency() {
    return static_cast<int32_t>(callHost(audioMasterGetOutputLatency));
}
// The pin number travels in index, and the answer is read as a record pointer.
AEffect* AudioEffectX::getPreviousPlug(int32_t input) {
    return reinterpret_cast<AEffect*>(callHost(audioMasterGetPreviousPlug, input));
}
AEffect* AudioEffectX::getNextPlug(int32_t output) {
    return reinterpret_cast<AEffect*>(callHost(audioMasterGetNextPlug, output));
}
int32_t AudioEffectX::willProcessReplacing() {
    return static_cast<int32_t>(callHost(audioMasterWillReplaceOrAccumulate));
}
int32_t AudioEffectX::getCurrentProcessLevel() {
    return static_cast<int32_t>(callHost(audioMasterGetCurrentProcessLevel));
}
int32_t AudioEffectX::getAutomationState() {
    return static_cast<int32_t>(callHost(audioMasterGetAutomationState));
}
// The rate goes in the float opt argument. Index and value are 0.
bool AudioEffectX::setOutputSamplerate(float rate) {
    return callHost(audioMasterSetOutputSampleRate, 0, 0, nullptr, rate) != 0;
}
VstSpeakerArrangement* AudioEffectX::getOutputSpeakerArrangement() {
    return reinterpret_cast<VstSpeakerArrangement*>(
        callHost(audioMasterGetOutputSpeakerArrangement));
}
VstSpeakerArrangement* AudioEffectX::getInputSpeakerArrangement() {
    return reinterpret_cast<VstSpeakerArrangement*>(
        callHost(audioMasterGetInputSpeakerArrangement));
}
// The host fills text. No length is passed, so the buffer must be big enough for whatever the host
// writes.
bool AudioEffectX::getHostVendorString(char* text) {
    return callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}
bool AudioEffectX::getHostProductString(char* text) {
    return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}
int32_t AudioEffectX::getHostVendorVersion() {
    return static_cast<int32_t>(callHost(audioMasterGetVendorVersion));
}
intptr_t AudioEffectX::hostVendorSpecific(int32_t arg1, intptr_t arg2, void* ptrArg,
                                          float floatArg) {
    return callHost(audioMasterVendorSpecific, arg1, arg2, ptrArg, floatArg);
}
// Any nonzero host answer, including a negative one, becomes 1.
int32_t AudioEffectX::canHostDo(char* text) {
    return callHost(audioMasterCanDo, 0, 0, text) != 0 ? 1 : 0;
}
int32_t AudioEffectX::getHostLanguage() {
    return static_cast<int32_t>(callHost(audioMasterGetLanguage));
}
void* AudioEffectX::getDirectory() {
    return reinterpret_cast<void*>(callHost(audioMasterGetDirectory));
}
bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }
// The parameter index travels in index for both begin and end.
bool AudioEffectX::beginEdit(int32_t index) { return callHost(audioMasterBeginEdit, index) != 0; }
bool AudioEffectX::endEdit(int32_t index) { return callHost(audioMasterEndEdit, index) != 0; }
bool AudioEffectX::openFileSelector(VstFileSelect* ptr) {
    // A null selector returns false without calling the host.
    return ptr && callHost(audioMasterOpenFileSelector, 0, 0, ptr) != 0;
}
bool AudioEffectX::closeFileSelector(VstFileSelect* ptr) {
    return ptr && callHost(audioMasterCloseFileSelector, 0, 0, ptr) != 0;
}
