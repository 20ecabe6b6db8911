// CKROBCountDisplay: the "03/08" read-out of triggers counted against Trig Count;
// a Ctrl+left click asks the editor to reset the counter.
#pragma once

#include <cstdint>

#include "widgets/ckr_text_display.h"

class CKRControlListener;

class CKROBCountDisplay : public CKRTextDisplay {
public:
    CKROBCountDisplay(const CRect& size, CKRControlListener* listener, int32_t tag,
                      CFontrastResource* font);

    // Draws in the shared font at this display's own opacity, then gives the
    // font back its opacity for the other views that use it.
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    void setAlpha(uint8_t alpha) override;

    uint8_t getAlpha() const { return countAlpha; }
    int32_t getTag() const { return tag; }

private:
    CKRControlListener* listener;  // the editor; not owned
    int32_t tag;
    uint8_t countAlpha = 255;
};
