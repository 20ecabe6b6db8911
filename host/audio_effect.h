// AudioEffect: owns the AEffect record a host sees and turns the host's
// dispatcher calls into virtual operations; wraps the host callback.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/vst_abi.h"

// Only a pointer to the editor is stored here, so a declaration is enough and the full editor type
// is not needed in this header.
class AEffEditor;

// AudioEffect keeps the AEffect record in cEffect and hands out its address through getAeffect.
// The flag and count setters write straight into that record. Virtual hooks with empty or zero
// defaults let a subclass override only what it needs. The private static functions have the same
// signatures as the AEffect function-pointer typedefs, so they can sit in the record's
// function-pointer fields.
class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams);
    virtual ~AudioEffect();

    // AudioEffectX::dispatcher sends every opcode it does not handle itself to this base version
    // through its default case.
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    // This only stores the rate. AudioEffectX::updateSampleRate can later replace it with the
    // host's answer.
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int32_t size) { blockSize = size; }
    // This is the only pure virtual, so every concrete effect must provide the replacing process
    // path.
    virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) = 0;
    virtual void processDoubleReplacing(double**, double**, int32_t) {}

    virtual void setParameter(int32_t, float) {}
    virtual float getParameter(int32_t) { return 0.0f; }
    virtual void setParameterAutomated(int32_t index, float value);

    // A relaxed load makes only the index itself atomic. It gives no ordering with other state an
    // override might change alongside it.
    virtual int32_t getProgram() { return curProgram.load(std::memory_order_relaxed); }
    virtual void setProgram(int32_t program) {
        curProgram.store(program, std::memory_order_relaxed);
    }
    virtual void setProgramName(char*) {}
    // Each of these string getters writes a single terminator into a non-null buffer, so the
    // caller reads an empty string rather than old bytes. A null buffer is left alone.
    virtual void getProgramName(char* name) { if (name) *name = 0; }
    virtual void getParameterLabel(int32_t, char* label) { if (label) *label = 0; }
    virtual void getParameterDisplay(int32_t, char* text) { if (text) *text = 0; }
    virtual void getParameterName(int32_t, char* text) { if (text) *text = 0; }
    // A zero return means no chunk data. The out pointer is not touched.
    virtual int32_t getChunk(void**, bool) { return 0; }
    virtual int32_t setChunk(void*, int32_t, bool) { return 0; }

    // This and the setters below write straight into cEffect, so a host reading the record sees
    // the change.
    virtual void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
    virtual void setNumInputs(int32_t inputs) { cEffect.numInputs = inputs; }
    virtual void setNumOutputs(int32_t outputs) { cEffect.numOutputs = outputs; }
    virtual void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    virtual void canDoubleReplacing(bool state = true) { setFlag(effFlagsCanDoubleReplacing, state); }
    virtual void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    virtual void setInitialDelay(int32_t delay) { cEffect.initialDelay = delay; }

    virtual void setEditor(AEffEditor* newEditor);
    virtual AEffEditor* getEditor() { return editor; }
    // The pointer refers to a member, so it stays valid only while this object lives at the same
    // address.
    virtual AEffect* getAeffect() { return &cEffect; }
    virtual float getSampleRate() { return sampleRate; }
    virtual int32_t getBlockSize() { return blockSize; }

    virtual int32_t getMasterVersion();
    virtual int32_t getCurrentUniqueId();
    virtual void masterIdle();
    virtual bool isInputConnected(int32_t input);
    virtual bool isOutputConnected(int32_t output);

    // Value-to-text helpers kept for effects that want them.
    virtual void dB2string(float value, char* text, int32_t maxLen);
    virtual void Hz2string(float samples, char* text, int32_t maxLen);
    virtual void ms2string(float samples, char* text, int32_t maxLen);
    virtual void float2string(float value, char* text, int32_t maxLen);
    virtual void int2string(int32_t value, char* text, int32_t maxLen);

    // The accumulating process path defaults to doing nothing.
    virtual void process(float**, float**, int32_t) {}
    virtual float getVu() { return 0.0f; }
    virtual void hasVu(bool state = true) { setFlag(effFlagsHasVu, state); }
    virtual void hasClip(bool state = true) { setFlag(effFlagsHasClip, state); }
    virtual void canMono(bool state = true) { setFlag(effFlagsCanMono, state); }
    virtual void setRealtimeQualities(int32_t qualities) { cEffect.realQualities = qualities; }
    virtual void setOfflineQualities(int32_t qualities) { cEffect.offQualities = qualities; }

protected:
    // Only the given bit changes. For example, flags 16 with setFlag(256, true) becomes 272, and
    // then setFlag(16, false) leaves 256.
    void setFlag(int32_t flag, bool state) {
        if (state) cEffect.flags |= flag;
        else cEffect.flags &= ~flag;
    }
    // Calls the host callback, or answers `fallback` when there is none.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f, intptr_t fallback = 0);

    // callHost falls back when this is absent.
    audioMasterCallback audioMaster;
    // This starts null. AudioEffectX answers 0 to the key and knob-mode opcodes while it stays
    // null.
    AEffEditor* editor = nullptr;
    // These are defaults until the host sets them. updateSampleRate and updateBlockSize replace
    // them only with a positive host answer.
    float sampleRate = 44100.0f;
    int32_t blockSize = 1024;
    int32_t numPrograms;
    int32_t numParams;
    // Hosts switch programs on one thread and ask which is current on another.
    std::atomic<int32_t> curProgram{0};
    // The host holds the address of this record, so copying or moving the object leaves that
    // address pointing at the old storage.
    AEffect cEffect;

private:
    // This matches AEffectDispatcherProc, so it can be stored in AEffect::dispatcher.
    static intptr_t dispatchEffectClass(AEffect* e, int32_t opcode, int32_t index, intptr_t value,
                                        void* ptr, float opt);
    // Each of these matches one of the process, replacing, double-replacing or parameter typedefs
    // in vst_abi.h.
    static void processClass(AEffect* e, float** inputs, float** outputs, int32_t frames);
    static void processReplacingClass(AEffect* e, float** inputs, float** outputs, int32_t frames);
    static void processDoubleReplacingClass(AEffect* e, double** inputs, double** outputs,
                                            int32_t frames);
    static void setParameterClass(AEffect* e, int32_t index, float value);
    static float getParameterClass(AEffect* e, int32_t index);
};
