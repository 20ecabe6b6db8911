// CKRNumericalTimeControl: the effect's display text followed by its unit
// label; values above 999 take larger steps.
#pragma once

#include "widgets/ckr_neu_numerical.h"

class CKRNumericalTimeControl : public CKRNeuNumerical {
public:
    // Three digits, no decimals, no suffix, left aligned.
    CKRNumericalTimeControl(const CRect& size, CControlListener* listener, int32_t tag,
                            CFontrastResource* font);
    CKRNumericalTimeControl(const CKRNumericalTimeControl& other) = default;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKRNumericalTimeControl(*this); }
};
