// CKRNumericalLFOControl: digit-zone steps when free, reversed index steps when synced.
#include "widgets/ckr_numerical_lfo_control.h"

#include <cstring>

CKRNumericalLFOControl::CKRNumericalLFOControl(const CRect& size, CControlListener* listener,
                                               int32_t tag, CFontrastResource* font,
                                               float freeMinimum, float freeMaximum)
    : CKRNumericalDelayControl(size, listener, tag, font, freeMinimum, freeMaximum) {
    // Texts such as "20.00": the zones step by 10, 1, 0.1 and 0.01.
    digits = 5;
    decimals = 2;
}

CMouseEventResult CKRNumericalLFOControl::onMouseDown(CPoint& where, const int32_t& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (takeClickGesture(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    if (syncMode == kSynced) {
        // Higher indices are longer notes, a slower rate: up means faster.
        beginSyncedDrag(where, buttons, -1.0f);
    } else {
        beginEdit();
        startDrag(where, buttons);
        chooseStep(where);
        trackMove(where, buttons);
    }
    return kMouseEventHandled;
}

bool CKRNumericalLFOControl::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKRNumericalLFOControl") == 0) ||
           CKRNumericalDelayControl::isTypeOf(name);
}
