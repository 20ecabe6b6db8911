// OrbistoEditor: builds the panel on open, relays edits to the effect and shows
// parameter changes handed over from any thread.
#include "editor/orbisto_editor.h"

#include "gui/cbitmap.h"
#include "gui/cframe.h"
#include "host/audio_effect.h"
#include "widgets/cfontrast_resource.h"
#include "widgets/ckr_movie_button.h"
#include "widgets/ckr_text_display.h"

namespace {
struct LabelPlace {
    CRect rect;
    const char* text;
};
constexpr LabelPlace kLabels[] = {
    {{45, 222, 140, 245}, "pan law"},
    {{259, 222, 354, 245}, "count"},
    {{45, 310, 140, 333}, "pan shape"},
    {{259, 310, 354, 333}, "trigger source"},
};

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
}  // namespace

OrbistoEditor::OrbistoEditor(AudioEffect* effect, platform::Clock& clock)
    : AEffGUIEditor(effect, clock) {
    for (auto& v : pendingValues) v.store(0.0f, std::memory_order_relaxed);
    backgroundBitmap = new CBitmap(CResourceDescription(kBackgroundId));
    // Hosts size their window from this before opening: keep the panel size
    // even when the picture is missing.
    const bool haveBackground = backgroundBitmap->isLoaded();
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<int16_t>(haveBackground ? backgroundBitmap->getHeight() : kHeight);
    rect.right = static_cast<int16_t>(haveBackground ? backgroundBitmap->getWidth() : kWidth);
    setKnobMode(kLinearMode);
    valueFont = new CFontrastResource(kValueFontId, 0);
    labelFont = new CFontrastResource(kLabelFontId, 0);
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

bool OrbistoEditor::open(void* parentWindow) {
    // Some hosts open again without closing: replace the old window.
    if (frame) close();
    if (!parentWindow) return false;
    const CRect size(0, 0, rect.right, rect.bottom);
    auto* newFrame = new CFrame(size, parentWindow, this);
    if (!newFrame->isValid()) {
        newFrame->forget();
        return false;
    }
    AEffEditor::open(parentWindow);
    attachFrame(newFrame);
    return true;
}

void OrbistoEditor::attachFrame(CFrame* newFrame) {
    newFrame->setBackground(backgroundBitmap);

    for (const LabelPlace& label : kLabels)
        newFrame->addView(new CKRTextDisplay(label.rect, labelFont, label.text, 0, 255));

    for (const ButtonPlace& place : kButtons) {
        auto* strip = new CBitmap(CResourceDescription(place.bitmapId));
        newFrame->addView(new CKRMovieButton(place.rect, this, place.tag, strip));
        strip->forget();
    }

    frame = newFrame;
    // Show the current values; anything queued before is older.
    pendingMask.store(0, std::memory_order_relaxed);
    for (int32_t i = 0; i < kNumParams; ++i) applyParameter(i, effect ? effect->getParameter(i) : 0);
}

void OrbistoEditor::close() {
    CFrame* old = frame;
    frame = nullptr;
    AEffEditor::close();
    if (old) old->forget();
}

void OrbistoEditor::idle() {
    if (inIdleStuff) return;
    applyPendingParameters();
    AEffGUIEditor::idle();
}

void OrbistoEditor::setParameter(int32_t index, float value) {
    if (index < 0 || index >= kNumParams) return;
    pendingValues[index].store(value, std::memory_order_relaxed);
    pendingMask.fetch_or(1u << index, std::memory_order_release);
}

void OrbistoEditor::applyPendingParameters() {
    uint32_t mask = pendingMask.exchange(0, std::memory_order_acquire);
    if (!frame) return;
    for (int32_t i = 0; mask; ++i, mask >>= 1)
        if (mask & 1u) applyParameter(i, pendingValues[i].load(std::memory_order_relaxed));
}

void OrbistoEditor::applyParameter(int32_t index, float value) {
    if (CControl* control = getControlByTag(index)) control->setValue(value);
}

CControl* OrbistoEditor::getControlByTag(int32_t tag) const {
    if (!frame) return nullptr;
    for (int32_t i = frame->getNbViews() - 1; i >= 0; --i) {
        CView* view = frame->getView(i);
        if (view->isTypeOf("CControl") && static_cast<CControl*>(view)->getTag() == tag)
            return static_cast<CControl*>(view);
    }
    return nullptr;
}

void OrbistoEditor::valueChanged(CControl* control) {
    if (control) valueChanged(control->getTag(), control->getValue());
}

void OrbistoEditor::valueChanged(int32_t tag, float value) {
    if (tag >= 0 && tag < kNumParams && effect) effect->setParameterAutomated(tag, value);
}
