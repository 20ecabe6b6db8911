// CKRNumericalDelayControl: free and synced ranges, each with its remembered value.
#include "widgets/ckr_numerical_delay_control.h"

#include <cstring>

// Both ranges start at the free one: the value and the remembered free value begin at freeMin, and
// the synced value at index 0.
CKRNumericalDelayControl::CKRNumericalDelayControl(const CRect& size, CControlListener* listener,
                                                   int32_t tag, CFontrastResource* font,
                                                   float freeMinimum, float freeMaximum)
    : CKRNumericalTimeControl(size, listener, tag, font),
      freeMin(freeMinimum),
      freeMax(freeMaximum),
      savedFreeValue(freeMinimum) {
    vmin = freeMin;
    vmax = freeMax;
    value = freeMin;  // in range, and the free value it remembers
    drawValue = false;
}

// Stores `x` without clamping it to vmin..vmax; a mode other than kFree or kSynced remembers
// nothing. Drags set `value` directly rather than through here, so setSyncMode saves the current
// value on leaving a mode.
void CKRNumericalDelayControl::setValue(float x) {
    value = x;
    if (syncMode == kFree) savedFreeValue = x;
    else if (syncMode == kSynced) savedSyncValue = x;
}

// The value of the mode being left is saved before the range changes. Example: free at 250,
// switching to synced saves 250, sets 0..18 and brings back the last synced index; switching back
// restores 250.
void CKRNumericalDelayControl::setSyncMode(int32_t mode) {
    if (mode == syncMode) return;
    syncMode = mode;
    if (mode == kFree) {
        savedSyncValue = value;
        vmin = freeMin;
        vmax = freeMax;
        setValue(savedFreeValue);
    } else if (mode == kSynced) {
        savedFreeValue = value;
        vmin = 0.0f;
        vmax = kLastSyncIndex;
        setValue(savedSyncValue);
    }
    invalid();
}

// `step` is set after startDrag so this move and later ones use it. The first trackMove at the
// press point measures no travel, so the value stays.
void CKRNumericalDelayControl::beginSyncedDrag(const CPoint& where, int32_t buttons,
                                               float indexStep) {
    beginEdit();
    startDrag(where, buttons);
    step = indexStep;
    trackMove(where, buttons);
}

// In synced mode no digit zone is chosen and only modifier clicks are taken; every 5 pixels move
// one index.
CMouseEventResult CKRNumericalDelayControl::onMouseDown(CPoint& where, const int32_t& buttons) {
    if (syncMode != kSynced) return CKRNumericalTimeControl::onMouseDown(where, buttons);
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (checkModifierClick(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    beginSyncedDrag(where, buttons, 1.0f);
    return kMouseEventHandled;
}

bool CKRNumericalDelayControl::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKRNumericalDelayControl") == 0) ||
           CKRNumericalTimeControl::isTypeOf(name);
}
