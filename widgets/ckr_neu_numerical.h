// CKRNeuNumerical: shows the effect's own display text for its parameter; the
// digit grabbed sets the step, every 5 pixels of travel make one step.
#pragma once

#include <string>

#include "widgets/ckr_numerical.h"

class CKRNeuNumerical : public CKRNumerical {
public:
    CKRNeuNumerical(const CRect& size, CControlListener* listener, int32_t tag,
                    CFontrastResource* font, int32_t digits, int32_t decimals,
                    const char* suffix, int32_t alignment, bool zeroPad);
    CKRNeuNumerical(const CKRNeuNumerical& other) = default;

    // This control's text opacity; the shared font keeps its own for others.
    virtual void setAlpha(uint8_t value);
    uint8_t getAlpha() const { return alpha; }
    int32_t getDigitIndex() const { return digitIndex; }
    float getStep() const { return step; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKRNeuNumerical(*this); }

protected:
    // Whole steps for the travel, rounded to the nearest.
    float moveDelta(CPoint from, CPoint to) const override;
    // Takes modifier and Ctrl+click default gestures; true when one was taken.
    bool takeClickGesture(int32_t buttons);
    // The step for a press at `where`: the digit zone under it.
    void chooseStep(const CPoint& where);
    // The effect's display text of this control's parameter into `text` (cut
    // to fit), and its unit label when asked; false, text kept, without an effect.
    bool readEffectTexts(std::string* label);
    // Draws `shown` at this control's own opacity and marks it clean.
    void drawWithAlpha(CDrawContext* context, const std::string& shown);

    int32_t digitIndex = 0;
    float step = 1.0f;
    uint8_t alpha = 255;
};
