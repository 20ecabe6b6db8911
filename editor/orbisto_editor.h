// OrbistoEditor: the plug-in's 500 × 349 panel inside the host's window.
#pragma once

#include <atomic>
#include <cstdint>

#include "params/orbisto_parameter_manager.h"
#include "widgets/aeff_gui_editor.h"
#include "widgets/ckr_control_listener.h"

class CBitmap;
class CControl;
class CFontrastResource;

class OrbistoEditor : public AEffGUIEditor, public CKRControlListener {
public:
    static constexpr int32_t kNumParams = OrbistoParameterManager::kNumParameters;
    static constexpr CCoord kWidth = 500;   // used when the panel picture is missing
    static constexpr CCoord kHeight = 349;

    // Resource ids of the artwork.
    enum : int32_t {
        kBackgroundId = 10000,
        kTempoSyncButtonId = 10001,
        kSumInputsButtonId = 10002,
        kTrigInvertButtonId = 10005,
        kValueFontId = 20000,
        kLabelFontId = 20001,
    };
    // Parameter indices of the switches.
    enum : int32_t { kTempoSyncTag = 1, kTrigInvertTag = 14, kSumInputsTag = 15 };

    explicit OrbistoEditor(AudioEffect* effect,
                           platform::Clock& clock = platform::systemClock());
    ~OrbistoEditor() override;

    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    // Any thread: the value is stored and reaches its control at the next idle.
    void setParameter(int32_t index, float value) override;

    void valueChanged(CControl* control) override;
    void valueChanged(int32_t tag, float value) override;

    // The control on the panel with that tag, or null (also while closed).
    CControl* getControlByTag(int32_t tag) const;

protected:
    // Builds the panel into `newFrame` and makes it this editor's frame.
    void attachFrame(CFrame* newFrame);
    // Shows `value` in the control for `index`; user-interface thread only.
    virtual void applyParameter(int32_t index, float value);
    void applyPendingParameters();

    CBitmap* backgroundBitmap = nullptr;
    CFontrastResource* valueFont = nullptr;
    CFontrastResource* labelFont = nullptr;

private:
    std::atomic<float> pendingValues[kNumParams];
    std::atomic<uint32_t> pendingMask{0};
};
