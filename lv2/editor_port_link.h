// EditorPortLink: the effect the LV2 UI's editor sees, made from the plug-in's
// ports and messages. It keeps the parameters' current values in a parameter
// set of its own (for the texts, ranges and editor values the panel reads),
// turns the panel's edits into port writes in port units, and hands what the
// host reports to the editor's update slots. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/orbisto_editor_effect.h"
#include "lv2/orbisto_lv2_uris.h"
#include "params/orbisto_parameter_manager.h"

class OrbistoEditor;

namespace orbisto_lv2 {

class PortMap;

class EditorPortLink : public OrbistoEditorEffect {
public:
    // Where the panel's edits go: the host's port writes, its touch feature
    // and the messages to the plug-in.
    class Output {
    public:
        virtual void writePort(uint32_t port, float value) = 0;
        // False when the host offers no touch.
        virtual bool touchPort(uint32_t port, bool grabbed) = 0;
        virtual void sendStartLearn(int32_t parameter) = 0;
        virtual void sendResetCounter() = 0;

    protected:
        ~Output() = default;
    };

    // Starts at the plug-in's defaults (program 0), as its ports do.
    explicit EditorPortLink(Output& output);

    // The editor that shows what changes (null: none).
    void setEditor(OrbistoEditor* editor) { editor_ = editor; }

    // The host reports a control port's value: an input (0..16) or one of the
    // read-only outputs. NaN and unknown ports are ignored.
    void portChanged(uint32_t port, float value);
    // The plug-in holds `parameter` at `normalized`, which `port` shows as
    // `value` (its ParameterChange message). The port is written when the
    // host's value is another, so the host sees and saves the change.
    void parameterChanged(int32_t parameter, float normalized, uint32_t port, float value);

    bool synced() const;
    // The value the UI knows a control input to hold.
    float portValue(uint32_t port) const { return ports_[port]; }

    // OrbistoEditorEffect.
    float getEditorValue(int32_t index) override;
    float getParameterValue(int32_t index) override;
    float getParameterMin(int32_t index) override;
    float getParameterMax(int32_t index) override;
    void getValueStrings(int32_t index, std::vector<std::string>& list) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterLabel(int32_t index, char* label) override;
    void setParameterAutomated(int32_t index, float value) override;
    bool beginEdit(int32_t index) override;
    bool endEdit(int32_t index) override;
    void startMidiLearn(int32_t index) override;
    int32_t getTrigCounter() const override { return counter_; }
    int32_t getTrigCount() const override { return total_; }
    void resetTrigCounter() override;
    void getDisplayState(float* inL, float* inR, float* outL, float* outR, float* gainL,
                         float* gainR, float* phase, float* offsetPhase,
                         float* threshold) override;

private:
    // The pan display's values: the outputs before the trigger counter.
    static constexpr uint32_t kDisplayValues = kTrigCounterPort - kFirstOutputPort;

    static bool isParameter(int32_t index) { return index >= 0 && index < kNumParameters; }
    // Sets the parameter as the plug-in does (Tempo Sync also takes Rate from
    // the port of the new mode) and posts it to the editor.
    void apply(int32_t parameter, float normalized);
    void show(int32_t parameter);
    void outputChanged(uint32_t port, float value);

    Output& output_;
    const PortMap& map_;
    OrbistoEditor* editor_ = nullptr;
    OrbistoParameterManager params_;
    float ports_[kNumControlInputs] = {};
    float display_[kDisplayValues] = {};
    int32_t counter_ = 0;
    int32_t total_ = 1;
    int32_t learn_ = -1;
    // A parameter the user is dragging, and the port its gesture touched:
    // meanwhile the host's echoes of earlier writes do not pull it back.
    bool held_[kNumParameters] = {};
    uint32_t heldPort_[kNumParameters] = {};
};

}  // namespace orbisto_lv2
