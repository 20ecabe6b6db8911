// AEffGUIEditor: connects the host's editor requests to a frame, paces idle work
// and carries the process-wide knob mode.
#pragma once

#include <atomic>
#include <cstdint>

#include "gui/vstgui_editor_interface.h"
#include "host/aeff_editor.h"
#include "platform/clock.h"

class CFrame;

class AEffGUIEditor : public AEffEditor, public VSTGUIEditorInterface {
public:
    // Registers itself as the effect's editor. `clock` paces doIdleStuff.
    explicit AEffGUIEditor(AudioEffect* effect, platform::Clock& clock = platform::systemClock());
    ~AEffGUIEditor() override;
    AEffGUIEditor(const AEffGUIEditor&) = delete;
    AEffGUIEditor& operator=(const AEffGUIEditor&) = delete;

    bool getRect(ERect** out) override;
    void idle() override;
    bool onKeyDown(VstKeyCode& key) override;
    bool onKeyUp(VstKeyCode& key) override;
    bool onWheel(float) override { return false; }
    bool setKnobMode(int32_t mode) override;

    // Mirrors a parameter change into the controls; empty here.
    virtual void setParameter(int32_t /*index*/, float /*value*/) {}
    // Draws `area` (any corner order) of the frame, or all of it for null.
    virtual void draw(ERect* area);
    // A parameter's display text and unit label as hosts see them, for views
    // that show the effect's own texts (at most 8 characters plus the zero).
    virtual void getParameterDisplay(int32_t index, char* text);
    virtual void getParameterLabel(int32_t index, char* label);

    void doIdleStuff() override;
    int32_t getKnobMode() const override { return knobMode.load(std::memory_order_relaxed); }
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;

    CFrame* getFrame() const { return frame; }

    static constexpr uint32_t kIdleMinimumWaitMs = 4;
    static constexpr uint32_t kIdleToleranceMs = 50;
    static constexpr uint32_t kIdlePeriodMs = 100;

protected:
    // Process-wide; editors on several threads set it while others read it.
    static std::atomic<int32_t> knobMode;

    CFrame* frame = nullptr;
    ERect rect{};
    uint32_t lastTicks;
    bool inIdleStuff = false;
    platform::Clock& clock;
};
