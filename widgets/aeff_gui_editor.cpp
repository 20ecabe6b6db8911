// AEffGUIEditor: editor opcodes, idle pacing and gesture forwarding.
#include "widgets/aeff_gui_editor.h"

#include <algorithm>

#include "gui/cdraw_context.h"
#include "gui/cframe.h"
#include "host/audio_effect_x.h"

// One value shared by every editor, starting in circular mode.
std::atomic<int32_t> AEffGUIEditor::knobMode{kCircularMode};

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect, platform::Clock& clock)
    : AEffEditor(effect), clock(clock) {
    if (effect) effect->setEditor(this);
    systemWindow = nullptr;
    // Starting from now makes the first doIdleStuff run at once.
    lastTicks = clock.now();
}

AEffGUIEditor::~AEffGUIEditor() = default;

bool AEffGUIEditor::getRect(ERect** out) {
    // The pointer leads to the editor's own rect and stays valid as long as the editor.
    if (out) *out = &rect;
    return true;
}

void AEffGUIEditor::idle() {
    // The host may call idle from inside the master-idle request below.
    if (inIdleStuff) return;
    if (frame) frame->idle();
}

void AEffGUIEditor::doIdleStuff() {
    uint32_t now = clock.now();
    // Called early, it sleeps 4 ms and runs only if within 50 ms of the due time: with lastTicks
    // 1000, now 900 becomes 904, below 950, and returns; now 960 becomes 964 and runs.
    if (now < lastTicks) {
        clock.sleep(kIdleMinimumWaitMs);
        now += kIdleMinimumWaitMs;
        if (now < lastTicks - kIdleToleranceMs) return;
    }
    idle();
    // The next run falls due 100 ms after this one.
    lastTicks = now + kIdlePeriodMs;
    // Set around masterIdle so a host calling idle from inside it returns at once.
    inIdleStuff = true;
    if (effect) effect->masterIdle();
    inIdleStuff = false;
}

void AEffGUIEditor::draw(ERect* area) {
    if (!frame) return;
    CRect r;
    if (area) {
        // Sorting each pair accepts any corner order: left 50, right 10 gives 10 to 50.
        r = CRect(std::min(area->left, area->right), std::min(area->top, area->bottom),
                  std::max(area->left, area->right), std::max(area->top, area->bottom));
    } else {
        frame->getViewSize(r);
    }
    CDrawContext* context = frame->createDrawContext();
    frame->drawRect(context, r);
    // Releases the context that createDrawContext handed out, then shows the drawn area.
    context->forget();
    frame->present(r);
}

void AEffGUIEditor::getParameterDisplay(int32_t index, char* text) {
    if (effect) effect->getParameterDisplay(index, text);
    else if (text) *text = 0;
}

void AEffGUIEditor::getParameterLabel(int32_t index, char* label) {
    if (effect) effect->getParameterLabel(index, label);
    else if (label) *label = 0;
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& key) {
    if (!frame) return false;
    // The frame answers above zero for a handled key.
    return frame->onKeyDown(key) > 0;
}

bool AEffGUIEditor::onKeyUp(VstKeyCode& key) {
    if (!frame) return false;
    return frame->onKeyUp(key) > 0;
}

bool AEffGUIEditor::setKnobMode(int32_t mode) {
    knobMode.store(mode, std::memory_order_relaxed);
    return true;
}

void AEffGUIEditor::beginEdit(int32_t index) {
    // Effects that are not AudioEffectX ignore gesture starts and ends.
    if (auto* fx = dynamic_cast<AudioEffectX*>(effect)) fx->beginEdit(index);
}

void AEffGUIEditor::endEdit(int32_t index) {
    if (auto* fx = dynamic_cast<AudioEffectX*>(effect)) fx->endEdit(index);
}
