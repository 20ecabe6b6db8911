// CKnob: a rotary control dragged circularly, relatively or linearly by the knob mode.
#pragma once

#include "gui/ccolor.h"
#include "gui/ccontrol.h"

class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
          CBitmap* handle, const CPoint& offset = CPoint(0, 0));
    CKnob(const CKnob& other);
    ~CKnob() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKnob(*this); }

    // Radians; the value range sweeps from startAngle by rangeAngle (negative: clockwise).
    void setStartAngle(float angle) { startAngle = angle; }
    float getStartAngle() const { return startAngle; }
    void setRangeAngle(float angle) { rangeAngle = angle; }
    float getRangeAngle() const { return rangeAngle; }
    void setZoomFactor(float factor) { zoomFactor = factor > 0.0f ? factor : 1.0f; }
    void setColorHandle(const CColor& color) { colorHandle = color; }
    void setInsetValue(CCoord value) { inset = value; }

    // The value whose handle points at `where` (in the knob's coordinates).
    float valueFromPoint(const CPoint& where) const;

protected:
    float angleOf(const CPoint& where) const;

    CBitmap* pHandle;
    CPoint offset;
    float startAngle;
    float rangeAngle;
    float zoomFactor = 10.0f;
    CColor colorHandle = kWhiteCColor;
    CCoord inset = 3;

    // Drag state.
    int32_t dragMode = 0;
    CPoint firstPoint;
    float entryValue = 0.0f;
    float lastAngle = 0.0f;
    float coef = 0.0f;
};
