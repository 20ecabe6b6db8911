// OrbistoEditor: the plug-in's 500 × 349 panel inside the host's window.
#pragma once

#include <cstdint>

#include "editor/panel_updates.h"
#include "params/orbisto_parameter_manager.h"
#include "widgets/aeff_gui_editor.h"
#include "widgets/ckr_control_listener.h"

class CBitmap;
class CControl;
class CFontrastResource;
class CHighlightFrame;
class CView;
class OrbistoEditorEffect;

class OrbistoEditor : public AEffGUIEditor, public CKRControlListener {
public:
    static constexpr int32_t kNumParams = OrbistoParameterManager::kNumParameters;
    static constexpr CCoord kWidth = 500;  // used when the panel picture is missing
    static constexpr CCoord kHeight = 349;
    static constexpr uint8_t kDimmedAlpha = 50;

    // Resource ids of the artwork.
    enum : int32_t {
        kBackgroundId = 10000,
        kTempoSyncButtonId = 10001,
        kSumInputsButtonId = 10002,
        kCountTrackId = 10003,
        kCountHandleId = 10004,
        kTrigInvertButtonId = 10005,
        kAboutId = 10006,
        kValueFontId = 20000,
        kLabelFontId = 20001,
    };
    // Control tags are parameter indices; the views above 16 are not parameters.
    enum : int32_t {
        kRateTag = 0,
        kTempoSyncTag = 1,
        kDepthTag = 2,
        kStartPhaseTag = 3,
        kPhaseOffsetTag = 4,
        kBiasTag = 5,
        kShapeTag = 6,
        kPanLawTag = 7,
        kTrigSourceTag = 8,
        kTrigThresholdTag = 9,
        kTrigTimeTag = 10,
        kTrigAttackTag = 11,
        kTrigDecayTag = 12,
        kTrigCountTag = 13,
        kTrigInvertTag = 14,
        kSumInputsTag = 15,
        kSplashTag = 17,
        kPanDisplayTag = 18,
        kCountDisplayTag = 19,
    };

    // `editorEffect`: what the panel reads and edits (null: a panel that shows
    // defaults and sends nothing). `vstEffect`: the VST 2.4 effect that hands
    // this editor the host's editor requests, or null in other formats.
    explicit OrbistoEditor(OrbistoEditorEffect* editorEffect, AudioEffect* vstEffect = nullptr,
                           platform::Clock& clock = platform::systemClock());
    ~OrbistoEditor() override;

    bool open(void* parentWindow) override;
    void close() override;
    // Shows what the effect posted since the last idle, then services the frame.
    void idle() override;

    // Any thread (audio and MIDI included): each stores into its slot and
    // returns; the panel shows it at the next idle. Closed, nothing is shown.
    // `value` is in the domain of OrbistoEditorEffect::getEditorValue.
    void setParameter(int32_t index, float value) override;
    void updateCountDisplay(int32_t counter, int32_t total);
    void highlight(int32_t tag, bool on);

    void valueChanged(CControl* control) override;
    void valueChanged(int32_t tag, float value) override;
    int32_t controlModifierClicked(CControl* control, int32_t buttons) override;
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterLabel(int32_t index, char* label) override;

    // The control with that tag, or the view registered under a view tag;
    // null when there is none (always while closed).
    CControl* getControlByTag(int32_t tag) const;
    CView* getViewByTag(int32_t tag) const;
    // The tag whose control is outlined for MIDI learn, or -1.
    int32_t getHighlightedTag() const;
    CHighlightFrame* getHighlightFrame() const;
    OrbistoEditorEffect* getEditorEffect() const { return editorEffect; }

    // Dims and disables the controls the current trigger source makes meaningless.
    void updateControlStates();
    void setControlEnabled(int32_t tag, bool enabled);

protected:
    // Builds the panel into `newFrame`, makes it this editor's frame and shows
    // the effect's current state (the end of open).
    void attachFrame(CHighlightFrame* newFrame);
    // User-interface thread: shows `value` of parameter `index` on the panel.
    virtual void applyParameter(int32_t index, float value);
    // User-interface thread: the text of the count read-out.
    void showCount(int32_t counter, int32_t total);
    // User-interface thread: outlines the control `tag` for MIDI learn (-1: none).
    virtual void applyHighlight(int32_t tag);
    void applyUpdates();

    CBitmap* backgroundBitmap = nullptr;
    CFontrastResource* valueFont = nullptr;
    CFontrastResource* labelFont = nullptr;

private:
    // Decodes (or shares) the artwork the first time a panel is built.
    void loadArtwork();
    // The rows of the panel, bottom of the drawing order first.
    void addReadOuts(CHighlightFrame* panel);
    void addLabelsAndCount(CHighlightFrame* panel);
    void addButtonsAndSlider(CHighlightFrame* panel);
    void addDisplayMenusAndAbout(CHighlightFrame* panel);

    OrbistoEditorEffect* editorEffect;
    PanelUpdates updates;
    // Views switched as a group by the trigger source, in this order.
    static constexpr int32_t kDimmableTags[] = {0, 2, 3, 5, 4, 11, 13, 12, 14, 9, 10, 6, 1, 19};
};
