// CSlider and CHorizontalSlider: a handle bitmap dragged along a track bitmap.
#pragma once

#include "gui/ccontrol.h"

class CSlider : public CControl {
public:
    enum Style { kLeft = 1 << 0, kRight = 1 << 1, kHorizontal = 1 << 2 };

    // `minPos`/`maxPos`: the handle's left edge at the ends of the range, in the
    // parent's coordinates; kLeft puts the minimum at the left end, kRight at the right.
    CSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t minPos,
            int32_t maxPos, CBitmap* handle, CBitmap* background,
            const CPoint& offset = CPoint(0, 0), int32_t style = kLeft | kHorizontal);
    CSlider(const CSlider& other);
    ~CSlider() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CSlider(*this); }

    void setOffsetHandle(const CPoint& point) { offsetHandle = point; }
    void setZoomFactor(float factor) { zoomFactor = factor > 0.0f ? factor : 1.0f; }
    CBitmap* getHandle() const { return pHandle; }
    // The handle's rectangle for the current value, in the parent's coordinates.
    CRect handleRect() const;

protected:
    // The handle's position along the track, 0..1 from the left end.
    float handlePosition() const;

    CBitmap* pHandle;
    CPoint offset;
    CPoint offsetHandle;
    CCoord minPos;  // relative to the slider's left edge
    CCoord rangeHandle;
    int32_t style;
    float zoomFactor = 10.0f;
    CCoord grabDelta = 0;
    CCoord lastX = 0;
};

class CHorizontalSlider : public CSlider {
public:
    CHorizontalSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t minPos,
                      int32_t maxPos, CBitmap* handle, CBitmap* background,
                      const CPoint& offset = CPoint(0, 0), int32_t style = kLeft)
        : CSlider(size, listener, tag, minPos, maxPos, handle, background, offset,
                  style | kHorizontal) {}
    CHorizontalSlider(const CHorizontalSlider& other) = default;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CHorizontalSlider(*this); }
};
