// CKRTextDisplay: a text label in a shared bitmap font.
#pragma once

#include "widgets/ccharacter_display.h"

class CKRTextDisplay : public CCharacterDisplay {
public:
    // alignment 0 left, 1 centred, 2 right; alpha < 255 draws the font translucent.
    CKRTextDisplay(const CRect& size, CFontrastResource* font, const char* text,
                   int16_t alignment, uint8_t alpha);
    ~CKRTextDisplay() override;
    CKRTextDisplay(const CKRTextDisplay&) = delete;
    CKRTextDisplay& operator=(const CKRTextDisplay&) = delete;

    // Sets the shared font's opacity, which applies to whatever draws with it next.
    virtual void setAlpha(uint8_t value);
    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;

protected:
    uint8_t alpha = 255;
};
