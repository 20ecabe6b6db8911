// OrbistoEditor: builds the panel on open, relays edits to the effect and shows
// what the effect posts from any thread at the next idle.
#include "editor/orbisto_editor.h"

#include <cstdio>
#include <string>
#include <vector>

#include "editor/chighlight_frame.h"
#include "editor/ckrob_count_display.h"
#include "editor/ckrob_count_slider.h"
#include "editor/ckrob_eye_candy.h"
#include "editor/corbisto_menu.h"
#include "editor/orbisto_editor_effect.h"
#include "gui/cbitmap.h"
#include "gui/csplash_screen.h"
#include "gui/shared_pictures.h"
#include "platform/resources.h"
#include "widgets/cfontrast_resource.h"
#include "widgets/ckr_bitmap.h"
#include "widgets/ckr_movie_button.h"
#include "widgets/ckr_neu_numerical.h"
#include "widgets/ckr_numerical_lfo_control.h"
#include "widgets/ckr_numerical_time_control.h"
#include "widgets/ckr_text_display.h"

namespace {

constexpr int32_t kStaticTag = -1;
constexpr uint8_t kOpaque = 255;

// Trigger sources as the Trig Source parameter numbers them.
enum TriggerSource : int32_t { kFree = 0, kAudio = 1, kNoteTrig = 2, kNotePos = 3, kPanCc = 4 };

// The numeric read-outs, in the order they are added.
enum class ReadOut { kRate, kPlain, kTime };
struct ReadOutPlace {
    CRect rect;
    int32_t tag;
    ReadOut kind;
    int32_t decimals;        // plain read-outs: three digits and this many decimals
    bool defaultIsMidpoint;  // a reset click goes to the middle of the range
};
constexpr ReadOutPlace kReadOuts[] = {
    {{45, 184, 125, 216}, OrbistoEditor::kRateTag, ReadOut::kRate, 0, false},
    {{152, 184, 212, 216}, OrbistoEditor::kDepthTag, ReadOut::kPlain, 0, true},
    {{230, 184, 290, 216}, OrbistoEditor::kStartPhaseTag, ReadOut::kPlain, 0, true},
    {{308, 184, 368, 216}, OrbistoEditor::kBiasTag, ReadOut::kPlain, 0, true},
    {{386, 184, 446, 216}, OrbistoEditor::kPhaseOffsetTag, ReadOut::kPlain, 0, true},
    {{45, 272, 125, 304}, OrbistoEditor::kTrigThresholdTag, ReadOut::kPlain, 1, false},
    {{152, 272, 252, 304}, OrbistoEditor::kTrigTimeTag, ReadOut::kTime, 0, false},
    {{259, 272, 359, 304}, OrbistoEditor::kTrigAttackTag, ReadOut::kTime, 0, false},
    {{366, 272, 466, 304}, OrbistoEditor::kTrigDecayTag, ReadOut::kTime, 0, false},
};
constexpr float kRateFreeMin = 0.01f;
constexpr float kRateFreeMax = 20.0f;

struct LabelPlace {
    CRect rect;
    const char* text;
};
constexpr LabelPlace kLabelsAboveCount[] = {
    {{45, 222, 140, 245}, "pan law"},
    {{259, 222, 354, 245}, "count"},
};
constexpr LabelPlace kLabelsBelowCount[] = {
    {{45, 310, 140, 333}, "pan shape"},
    {{259, 310, 354, 333}, "trigger source"},
};
constexpr CRect kCountDisplayRect(427, 222, 522, 245);
constexpr CRect kCountSliderRect(309, 228, 418, 247);

struct ButtonPlace {
    CRect rect;
    int32_t tag;
    int32_t bitmapId;
};
constexpr ButtonPlace kButtons[] = {
    {{197, 25, 224, 45}, OrbistoEditor::kTempoSyncTag, OrbistoEditor::kTempoSyncButtonId},
    {{237, 25, 264, 45}, OrbistoEditor::kSumInputsTag, OrbistoEditor::kSumInputsButtonId},
    {{277, 25, 304, 45}, OrbistoEditor::kTrigInvertTag, OrbistoEditor::kTrigInvertButtonId},
};

constexpr CRect kPanDisplayRect(36, 70, 464, 155);

struct MenuPlace {
    CRect rect;
    int32_t tag;
};
constexpr MenuPlace kMenus[] = {
    {{137, 221, 232, 244}, OrbistoEditor::kPanLawTag},
    {{137, 309, 232, 332}, OrbistoEditor::kShapeTag},
    {{351, 309, 446, 332}, OrbistoEditor::kTrigSourceTag},
};
// The menus' outline and fills are the panel's red, the entry under the
// pointer a deeper red, the texts white.
constexpr CColor kMenuRed{193, 33, 38, 255};
constexpr CColor kMenuHighlight{128, 39, 42, 255};
constexpr CColor kMenuText{255, 255, 255, 255};

constexpr CRect kAboutArea(371, 0, 500, 64);

}  // namespace

OrbistoEditor::OrbistoEditor(OrbistoEditorEffect* editorEffect, AudioEffect* vstEffect,
                             platform::Clock& clock)
    : AEffGUIEditor(vstEffect, clock), editorEffect(editorEffect) {
    // Hosts size their window from this before opening. The panel picture's
    // header gives its size; decoding waits until a panel is built, so an
    // instance whose editor never opens costs no artwork.
    int32_t width = static_cast<int32_t>(kWidth);
    int32_t height = static_cast<int32_t>(kHeight);
    gui::pictureSize(platform::findResource("DATA", kBackgroundId), &width, &height);
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<int16_t>(height);
    rect.right = static_cast<int16_t>(width);
    setKnobMode(kLinearMode);
}

OrbistoEditor::~OrbistoEditor() {
    // A host may delete the effect without closing the editor first.
    close();
    if (backgroundBitmap) backgroundBitmap->forget();
    if (valueFont) valueFont->forget();
    if (labelFont) labelFont->forget();
    backgroundBitmap = nullptr;
    valueFont = nullptr;
    labelFont = nullptr;
}

void OrbistoEditor::loadArtwork() {
    // Kept until the editor goes, so re-opening does not decode again.
    if (!backgroundBitmap) backgroundBitmap = new CBitmap(CResourceDescription(kBackgroundId));
    if (!valueFont) valueFont = new CFontrastResource(kValueFontId, 0);
    if (!labelFont) labelFont = new CFontrastResource(kLabelFontId, 0);
}

bool OrbistoEditor::open(void* parentWindow) {
    // Some hosts open again without closing: replace the old window.
    if (frame) close();
    if (!parentWindow) return false;
    const CRect size(0, 0, rect.right, rect.bottom);
    auto* newFrame = new CHighlightFrame(size, parentWindow, this);
    if (!newFrame->isValid()) {
        newFrame->forget();
        return false;
    }
    AEffEditor::open(parentWindow);
    attachFrame(newFrame);
    return true;
}

void OrbistoEditor::addReadOuts(CHighlightFrame* panel) {
    for (const ReadOutPlace& place : kReadOuts) {
        CKRNeuNumerical* control = nullptr;
        switch (place.kind) {
            case ReadOut::kRate:
                control = new CKRNumericalLFOControl(place.rect, this, place.tag, valueFont,
                                                     kRateFreeMin, kRateFreeMax);
                break;
            case ReadOut::kPlain:
                control = new CKRNeuNumerical(place.rect, this, place.tag, valueFont, 3,
                                              place.decimals, "", 0, false);
                break;
            case ReadOut::kTime:
                control = new CKRNumericalTimeControl(place.rect, this, place.tag, valueFont);
                break;
        }
        // Read-outs edit in the parameter's own units.
        if (editorEffect) {
            control->setMin(editorEffect->getParameterMin(place.tag));
            control->setMax(editorEffect->getParameterMax(place.tag));
        }
        if (place.defaultIsMidpoint)
            control->setDefaultValue((control->getMax() + control->getMin()) * 0.5f);
        panel->addControl(control);
    }
}

void OrbistoEditor::addLabelsAndCount(CHighlightFrame* panel) {
    for (const LabelPlace& label : kLabelsAboveCount)
        panel->addTaggedView(new CKRTextDisplay(label.rect, labelFont, label.text, 0, kOpaque),
                             kStaticTag);
    panel->addTaggedView(new CKROBCountDisplay(kCountDisplayRect, this, kCountDisplayTag, labelFont),
                         kCountDisplayTag);
    for (const LabelPlace& label : kLabelsBelowCount)
        panel->addTaggedView(new CKRTextDisplay(label.rect, labelFont, label.text, 0, kOpaque),
                             kStaticTag);
}

void OrbistoEditor::addButtonsAndSlider(CHighlightFrame* panel) {
    for (const ButtonPlace& place : kButtons) {
        auto* strip = new CBitmap(CResourceDescription(place.bitmapId));
        panel->addControl(new CKRMovieButton(place.rect, this, place.tag, strip));
        strip->forget();
    }
    auto* handle = new CKRBitmap(CResourceDescription(kCountHandleId), kOpaque);
    auto* track = new CKRBitmap(CResourceDescription(kCountTrackId), kOpaque);
    const auto minPos = static_cast<int32_t>(kCountSliderRect.left);
    const auto maxPos = static_cast<int32_t>(kCountSliderRect.right - handle->getWidth());
    panel->addControl(new CKROBCountSlider(kCountSliderRect, this, kTrigCountTag, minPos, maxPos,
                                           handle, track));
    handle->forget();
    track->forget();
}

void OrbistoEditor::addDisplayMenusAndAbout(CHighlightFrame* panel) {
    panel->addControl(new CKROBEyeCandy(kPanDisplayRect, this, kPanDisplayTag, labelFont));

    std::vector<std::string> entries;
    for (const MenuPlace& place : kMenus) {
        auto* menu = new COrbistoMenu(place.rect, this, place.tag, labelFont, kMenuRed, kMenuRed,
                                      kMenuRed, kMenuHighlight, kMenuText, kMenuText);
        entries.clear();
        if (editorEffect) editorEffect->getValueStrings(place.tag, entries);
        menu->setEntries(entries);
        panel->addControl(menu);
    }

    // Last, so that its picture covers the whole panel while it is shown.
    auto* about = new CBitmap(CResourceDescription(kAboutId));
    const CRect whole(0, 0, rect.right, rect.bottom);
    panel->addControl(new CSplashScreen(kAboutArea, this, kSplashTag, about, whole, CPoint(0, 0)));
    about->forget();
}

void OrbistoEditor::attachFrame(CHighlightFrame* newFrame) {
    loadArtwork();
    newFrame->setBackground(backgroundBitmap);
    addReadOuts(newFrame);
    addLabelsAndCount(newFrame);
    addButtonsAndSlider(newFrame);
    addDisplayMenusAndAbout(newFrame);

    // The end of open: only now is the panel this editor's. It shows the
    // effect as it is now, so anything posted before is stale. Tempo Sync
    // goes first: it decides how the Rate read-out shows its value.
    frame = newFrame;
    updates.dropValues();
    if (editorEffect) {
        showCount(editorEffect->getTrigCounter(), editorEffect->getTrigCount());
        applyParameter(kTempoSyncTag, editorEffect->getEditorValue(kTempoSyncTag));
        for (int32_t i = 0; i < kNumParams; ++i) applyParameter(i, editorEffect->getEditorValue(i));
    }
    // A learn that started while the panel was closed is still going on: show it.
    applyHighlight(updates.currentHighlight());
}

void OrbistoEditor::close() {
    CFrame* old = frame;
    frame = nullptr;
    AEffEditor::close();
    if (old) old->forget();
}

void OrbistoEditor::idle() {
    if (inIdleStuff) return;
    applyUpdates();
    AEffGUIEditor::idle();
}

void OrbistoEditor::setParameter(int32_t index, float value) { updates.postParameter(index, value); }

void OrbistoEditor::updateCountDisplay(int32_t counter, int32_t total) {
    updates.postCount(counter, total);
}

void OrbistoEditor::highlight(int32_t tag, bool on) { updates.postHighlight(tag, on); }

void OrbistoEditor::applyUpdates() {
    const PanelUpdates::Taken taken = updates.take();
    if (!frame) return;  // closed: the next open reads the effect afresh
    uint32_t mask = taken.parameters;
    if (mask & (1u << kTempoSyncTag)) {
        // Tempo Sync refreshes the Rate read-out itself; a Rate value posted
        // alongside may belong to the other mode.
        applyParameter(kTempoSyncTag, taken.values[kTempoSyncTag]);
        mask &= ~((1u << kTempoSyncTag) | (1u << kRateTag));
    }
    for (int32_t i = 0; i < kNumParams; ++i)
        if (mask & (1u << i)) applyParameter(i, taken.values[i]);
    if (taken.count) showCount(taken.counter, taken.total);
    if (taken.highlight) applyHighlight(taken.highlightTag);
}

void OrbistoEditor::applyParameter(int32_t index, float value) {
    if (!frame || index < 0 || index >= kNumParams) return;
    if (index == kTempoSyncTag) {
        // The Rate read-out switches between Hz and note values, and takes
        // the Rate in the new mode.
        if (CControl* rate = getControlByTag(kRateTag);
            rate && rate->isTypeOf("CKRNumericalDelayControl")) {
            auto* delay = static_cast<CKRNumericalDelayControl*>(rate);
            delay->setSyncMode(value > 0.5f ? CKRNumericalDelayControl::kSynced
                                            : CKRNumericalDelayControl::kFree);
            if (editorEffect) delay->setValue(editorEffect->getEditorValue(kRateTag));
            delay->invalid();
        }
        updateControlStates();
    }
    if (index == kTrigSourceTag) {
        updateControlStates();
        if (CControl* menu = getControlByTag(kTrigSourceTag)) frame->invalidRect(menu->getViewSize());
    }
    if (CControl* control = getControlByTag(index)) control->setValue(value);
}

void OrbistoEditor::showCount(int32_t counter, int32_t total) {
    CView* view = getViewByTag(kCountDisplayTag);
    if (!view || !view->isTypeOf("CKROBCountDisplay")) return;
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d", counter, total);
    static_cast<CKROBCountDisplay*>(view)->setText(text);
}

void OrbistoEditor::applyHighlight(int32_t tag) {
    if (CHighlightFrame* panel = getHighlightFrame()) panel->highlightControl(tag, tag >= 0);
}

CHighlightFrame* OrbistoEditor::getHighlightFrame() const {
    return static_cast<CHighlightFrame*>(frame);
}

int32_t OrbistoEditor::getHighlightedTag() const {
    const CHighlightFrame* panel = getHighlightFrame();
    const CControl* control = panel ? panel->getHighlightedControl() : nullptr;
    return control ? control->getTag() : PanelUpdates::kNoHighlight;
}

CControl* OrbistoEditor::getControlByTag(int32_t tag) const {
    const CHighlightFrame* panel = getHighlightFrame();
    CView* view = panel ? panel->getControlByTag(tag) : nullptr;
    return view && view->isTypeOf("CControl") ? static_cast<CControl*>(view) : nullptr;
}

CView* OrbistoEditor::getViewByTag(int32_t tag) const {
    const CHighlightFrame* panel = getHighlightFrame();
    return panel ? panel->getViewByTag(tag) : nullptr;
}

void OrbistoEditor::valueChanged(CControl* control) {
    if (control) valueChanged(control->getTag(), control->getValue());
}

void OrbistoEditor::valueChanged(int32_t tag, float value) {
    if (!editorEffect) return;
    if (tag == kCountDisplayTag) {
        // The read-out asks for a reset: the count starts again, Trig Count stays.
        editorEffect->resetTrigCounter();
        updateCountDisplay(editorEffect->getTrigCounter(), editorEffect->getTrigCount());
        applyUpdates();
    } else if (tag >= 0 && tag < kNumParams) {
        // Read-outs send real units, the others normalized values: the
        // editor's domain, which the effect converts.
        editorEffect->setParameterAutomated(tag, value);
    }
    // The about box and the pan display send nothing.
}

int32_t OrbistoEditor::controlModifierClicked(CControl* control, int32_t buttons) {
    if (!(buttons & kControl) || !(buttons & kShift)) return 0;
    if (control && editorEffect) editorEffect->startMidiLearn(control->getTag());
    return 1;
}

void OrbistoEditor::beginEdit(int32_t index) {
    if (editorEffect) editorEffect->beginEdit(index);
}

void OrbistoEditor::endEdit(int32_t index) {
    if (editorEffect) editorEffect->endEdit(index);
}

void OrbistoEditor::getParameterDisplay(int32_t index, char* text) {
    if (editorEffect) editorEffect->getParameterDisplay(index, text);
    else if (text) *text = 0;
}

void OrbistoEditor::getParameterLabel(int32_t index, char* label) {
    if (editorEffect) editorEffect->getParameterLabel(index, label);
    else if (label) *label = 0;
}

void OrbistoEditor::updateControlStates() {
    if (!frame || !editorEffect) return;
    const auto source = static_cast<int32_t>(editorEffect->getParameterValue(kTrigSourceTag));
    if (source != kAudio && source != kNoteTrig)
        for (int32_t tag : kDimmableTags) setControlEnabled(tag, false);
    switch (source) {
        case kFree:
            for (int32_t tag : {kRateTag, kDepthTag, kBiasTag, kPhaseOffsetTag, kShapeTag})
                setControlEnabled(tag, true);
            // Start Phase only means something when the oscillator follows the song position.
            setControlEnabled(kStartPhaseTag,
                              static_cast<int32_t>(editorEffect->getParameterValue(kTempoSyncTag)) == 1);
            setControlEnabled(kTempoSyncTag, true);
            break;
        case kAudio:
        case kNoteTrig:
            for (int32_t tag : kDimmableTags) setControlEnabled(tag, true);
            break;
        case kNotePos:
        case kPanCc:
            setControlEnabled(kBiasTag, true);
            setControlEnabled(kTrigAttackTag, true);
            break;
        default: break;
    }
}

void OrbistoEditor::setControlEnabled(int32_t tag, bool enabled) {
    const uint8_t alpha = enabled ? kOpaque : kDimmedAlpha;
    if (CControl* control = getControlByTag(tag)) {
        if (control->isTypeOf("CKRNeuNumerical")) {
            static_cast<CKRNeuNumerical*>(control)->setAlpha(alpha);
        } else if (control->isTypeOf("CKROBCountSlider")) {
            static_cast<CKROBCountSlider*>(control)->setAlpha(alpha);
        } else if (control->isTypeOf("COrbistoMenu")) {
            // A hidden menu draws as a plain box.
            control->setVisible(enabled);
            frame->invalidRect(control->getViewSize());
        }
        control->setMouseEnabled(enabled);
    } else if (CView* view = getViewByTag(tag)) {
        if (view->isTypeOf("CKROBCountDisplay")) static_cast<CKROBCountDisplay*>(view)->setAlpha(alpha);
        view->setMouseEnabled(enabled);
    }
}
