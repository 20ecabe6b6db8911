// CKRNumericalLFOControl: the rate read-out: five characters with two
// decimals when free; when synced, dragging up moves to shorter note values.
#pragma once

#include "widgets/ckr_numerical_delay_control.h"

class CKRNumericalLFOControl : public CKRNumericalDelayControl {
public:
    CKRNumericalLFOControl(const CRect& size, CControlListener* listener, int32_t tag,
                           CFontrastResource* font, float freeMin, float freeMax);
    CKRNumericalLFOControl(const CKRNumericalLFOControl& other) = default;

    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKRNumericalLFOControl(*this); }
};
