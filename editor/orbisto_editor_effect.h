// OrbistoEditorEffect: everything the editor asks of its effect. The VST 2.4
// effect implements it on itself; a user interface in another plug-in format
// implements it from its ports and messages. The editor holds nothing else of
// the effect, so it never depends on the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OrbistoEditorEffect {
public:
    // The value a control shows: real units (Hz, %, degrees, dB, msec) for the
    // parameters the parameter set shows in units, the normalized value for the rest.
    virtual float getEditorValue(int32_t index) = 0;
    // The real value: a choice's index, a switch's 0 or 1, units for the rest.
    virtual float getParameterValue(int32_t index) = 0;
    // The real range of a parameter, as its read-out edits it.
    virtual float getParameterMin(int32_t index) = 0;
    virtual float getParameterMax(int32_t index) = 0;
    // The entries of a choice parameter's menu, in index order.
    virtual void getValueStrings(int32_t index, std::vector<std::string>& list) = 0;
    // The texts hosts show: display text and unit label, each at most 8
    // characters plus the terminating zero.
    virtual void getParameterDisplay(int32_t index, char* text) = 0;
    virtual void getParameterLabel(int32_t index, char* label) = 0;

    // A user edit with a value in the editor's domain (see getEditorValue);
    // the effect converts it and tells the host.
    virtual void setParameterAutomated(int32_t index, float value) = 0;
    // The start and end of a user's gesture on a parameter.
    virtual bool beginEdit(int32_t index) = 0;
    virtual bool endEdit(int32_t index) = 0;
    // Learn (or, asked again for the same index, forget) a MIDI controller.
    virtual void startMidiLearn(int32_t index) = 0;

    // Triggers counted since the last firing, and the Trig Count setting.
    virtual int32_t getTrigCounter() const = 0;
    virtual int32_t getTrigCount() const = 0;
    virtual void resetTrigCounter() = 0;

    // What the pan display shows: input, output and gain levels, the
    // oscillator phase with and without the phase offset, and the trigger
    // threshold as amplitude (-1 unless the source is "audio"). Any pointer may be null.
    virtual void getDisplayState(float* inL, float* inR, float* outL, float* outR, float* gainL,
                                 float* gainR, float* phase, float* offsetPhase,
                                 float* threshold) = 0;

protected:
    ~OrbistoEditorEffect() = default;
};
