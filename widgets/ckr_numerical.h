// CKRNumerical: a number drawn in a bitmap font that the user drags up or
// right to raise and down or left to lower.
#pragma once

#include <cstdint>

#include "gui/ccontrol.h"

class CFontrastResource;

class CKRNumerical : public CControl {
public:
    static constexpr size_t kFormatSize = 10;  // at most 9 characters
    static constexpr size_t kTextSize = 50;    // at most 49
    static constexpr size_t kSuffixSize = 11;  // at most 10

    // `digits` counts the characters of the number; a decimal point is added
    // to it when `decimals` > 0. alignment 0 left, 1 centred, 2 right.
    CKRNumerical(const CRect& size, CControlListener* listener, int32_t tag,
                 CFontrastResource* font, int32_t digits, int32_t decimals, const char* suffix,
                 int32_t alignment, bool zeroPad);
    CKRNumerical(const CKRNumerical& other);
    CKRNumerical& operator=(const CKRNumerical&) = delete;
    ~CKRNumerical() override;

    // Longer texts are cut to the sizes above.
    virtual void setSuffix(const char* s);
    // A printf format with one conversion for a number (d, i, f, F, e, E, g, G);
    // any other format is refused and the current one kept.
    virtual void setFormat(const char* s);
    virtual void setText(const char* s);
    // False: draw shows the text as set instead of the formatted value.
    virtual void setDrawValue(bool state) { drawValue = state; }
    virtual float getDisplayValue() const { return value; }
    // The pointer's travel from `from` to `to` on its main axis (up and right
    // positive, vertical on ties) times the drag scale.
    virtual float dragDelta(CPoint from, CPoint to) const;
    virtual void buildFormat();

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKRNumerical(*this); }

    const char* getFormat() const { return format; }
    const char* getText() const { return text; }
    const char* getSuffix() const { return suffix; }
    int32_t getDigits() const { return digits; }
    int32_t getDecimals() const { return decimals; }
    CPoint getTextOrigin() const { return textOrigin; }
    float getDragScale() const { return dragScale; }
    CFontrastResource* getFont() const { return font; }

protected:
    // The value change for a move from `from` to `to`; the Neu controls step.
    virtual float moveDelta(CPoint from, CPoint to) const { return dragDelta(from, to); }
    // Starts a drag's reference at `where` with the current value.
    void startDrag(const CPoint& where, int32_t buttons);
    // The move rule the whole family shares.
    CMouseEventResult trackMove(const CPoint& where, int32_t buttons);
    // Writes the value with `format` into `text`.
    void formatValue();

    CFontrastResource* font;
    CPoint textOrigin;
    int32_t alignment;
    int32_t dragButtons = 0;
    CPoint lastPoint;
    int32_t digits;
    int32_t decimals;
    bool zeroPad;
    char format[kFormatSize] = {};
    char text[kTextSize] = {};
    char suffix[kSuffixSize] = {};
    float sensitivity = 0.01f;
    float dragScale = 0.01f;
    bool drawValue = true;
    float dragStartValue = 0.0f;  // the value the current move is measured from
};
