// CKRNumericalTimeControl: text with unit, and the ×10 steps of large values.
#include "widgets/ckr_numerical_time_control.h"

#include <cstring>

CKRNumericalTimeControl::CKRNumericalTimeControl(const CRect& size, CControlListener* listener,
                                                 int32_t tag, CFontrastResource* font)
    : CKRNeuNumerical(size, listener, tag, font, 3, 0, "", 0, false) {}

void CKRNumericalTimeControl::draw(CDrawContext* context) {
    std::string label;
    readEffectTexts(&label);
    drawWithAlpha(context, std::string(text) + label);
}

CMouseEventResult CKRNumericalTimeControl::onMouseDown(CPoint& where, const int32_t& buttons) {
    const CMouseEventResult result = CKRNeuNumerical::onMouseDown(where, buttons);
    if (result != kMouseEventHandled) return result;
    // Three digits cannot show the thousands: their steps grow with the value.
    if (value > 999.0f) step *= value < 10000.0f ? 10.0f : value < 100000.0f ? 100.0f : 1000.0f;
    return kMouseEventHandled;
}

bool CKRNumericalTimeControl::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKRNumericalTimeControl") == 0) ||
           CKRNeuNumerical::isTypeOf(name);
}
