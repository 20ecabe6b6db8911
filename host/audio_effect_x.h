// AudioEffectX: the VST 2.x extended opcodes and host requests.
#pragma once

#include "host/audio_effect.h"

// These records are only used through pointers in this header, so declarations are enough.
struct VstPinProperties;
struct VstParameterProperties;
struct VstSpeakerArrangement;
struct VstVariableIo;
struct VstAudioFile;
struct VstFileSelect;

// AudioEffectX adds the extended opcodes. Its dispatcher routes them to the effect-side virtuals
// below, whose defaults refuse or answer zero. It also adds wrappers that each make one host
// request through callHost.
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams)
        : AudioEffect(audioMaster, numPrograms, numParams) {}

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override;
    // The base resume is replaced entirely. This version asks the host for MIDI depending on the
    // synth flag and canDo.
    void resume() override;

    // Effect side of the extended opcodes.
    virtual int32_t processEvents(VstEvents*) { return 0; }
    // With this default, effCanBeAutomated answers 1 for every index.
    virtual bool canParameterBeAutomated(int32_t) { return true; }
    virtual bool string2parameter(int32_t, char*) { return false; }
    virtual bool getProgramNameIndexed(int32_t, int32_t, char*) { return false; }
    virtual bool getInputProperties(int32_t, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(int32_t, VstPinProperties*) { return false; }
    // The answer follows the synth flag: 2 when effFlagsIsSynth is set and 0 otherwise. isSynth
    // toggles that flag.
    virtual int32_t getPlugCategory() { return (cEffect.flags & effFlagsIsSynth) ? 2 : 0; }
    virtual bool processVariableIo(VstVariableIo*) { return false; }
    virtual bool setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) {
        return false;
    }
    // Each non-null out slot is cleared to nullptr and false is returned. The dispatcher ignores
    // this return value.
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** input,
                                       VstSpeakerArrangement** output) {
        if (input) *input = nullptr;
        if (output) *output = nullptr;
        return false;
    }
    virtual bool setBypass(bool) { return false; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual int32_t getVendorVersion() { return 0; }
    virtual intptr_t vendorSpecific(int32_t, intptr_t, void*, float) { return 0; }
    // Returning 0 here keeps resume from asking for MIDI on a non-synth effect.
    virtual int32_t canDo(char*) { return 0; }
    virtual int32_t getGetTailSize() { return 0; }
    virtual bool getParameterProperties(int32_t, VstParameterProperties*) { return false; }
    // The dispatcher shown here never routes an opcode to this method.
    virtual int32_t getNumCategories() { return 1; }

    // Host requests.
    virtual int32_t wantEvents(int32_t filter = 1);
    virtual VstTimeInfo* getTimeInfo(int32_t filter);
    virtual int32_t tempoAt(int32_t pos);
    virtual int32_t getNumAutomatableParameters();
    virtual int32_t getParameterQuantization();
    virtual bool ioChanged();
    virtual bool needIdle();
    virtual bool sizeWindow(int32_t width, int32_t height);
    // The rate is kept as a float but returned widened to double.
    virtual double updateSampleRate();
    virtual int32_t updateBlockSize();
    virtual int32_t getInputLatency();
    virtual int32_t getOutputLatency();
    virtual AEffect* getPreviousPlug(int32_t input);
    virtual AEffect* getNextPlug(int32_t output);
    virtual int32_t willProcessReplacing();
    virtual int32_t getCurrentProcessLevel();
    virtual int32_t getAutomationState();
    virtual bool setOutputSamplerate(float rate);
    virtual VstSpeakerArrangement* getOutputSpeakerArrangement();
    virtual VstSpeakerArrangement* getInputSpeakerArrangement();
    virtual bool getHostVendorString(char* text);
    virtual bool getHostProductString(char* text);
    virtual int32_t getHostVendorVersion();
    virtual intptr_t hostVendorSpecific(int32_t arg1, intptr_t arg2, void* ptrArg, float floatArg);
    // The answer is 1 for any nonzero host reply and 0 otherwise.
    virtual int32_t canHostDo(char* text);
    virtual int32_t getHostLanguage();
    virtual void* getDirectory();
    virtual bool updateDisplay();
    virtual bool beginEdit(int32_t index);
    virtual bool endEdit(int32_t index);
    virtual bool openFileSelector(VstFileSelect* ptr);
    virtual bool closeFileSelector(VstFileSelect* ptr);

    // This sets bit 256, which changes what getPlugCategory returns and makes resume always ask
    // for MIDI.
    virtual void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
    // Each of these sets or clears one bit through setFlag, for example 512 for noTail.
    virtual void noTail(bool state = true) { setFlag(effFlagsNoSoundInStop, state); }
    virtual void wantAsyncOperation(bool state = true) { setFlag(effFlagsExtIsAsync, state); }
    virtual void hasExternalBuffer(bool state = true) { setFlag(effFlagsExtHasBuffer, state); }
};
