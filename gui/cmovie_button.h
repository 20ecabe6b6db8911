// CMovieButton: an on/off button drawn from a strip of two images (off above on).
#pragma once

#include "gui/ccontrol.h"

// A mixin holding the height of one image in a vertical strip of images.
class IMultiBitmapControl {
public:
    virtual ~IMultiBitmapControl() = default;
    virtual void setHeightOfOneImage(const CCoord& height) { heightOfOneImage = height; }
    virtual CCoord getHeightOfOneImage() const { return heightOfOneImage; }

protected:
    // Stays zero until set. CMovieButton sets it to its own height.
    CCoord heightOfOneImage = 0;
    // The number of images in the strip. The value 2 matches the off/on pair that CMovieButton
    // draws.
    int32_t subPixmaps = 2;
};

class CMovieButton : public CControl, public IMultiBitmapControl {
public:
    CMovieButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                 const CPoint& offset = CPoint(0, 0));
    // The defaulted copy relies on CView's copy constructor to take the copy's own reference on
    // the background bitmap.
    CMovieButton(const CMovieButton& other) = default;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CMovieButton(*this); }

protected:
    CPoint offset;
    // The value when the current press began. onMouseMoved toggles relative to it.
    float entryState = 0.0f;
    float buttonState = 0.0f;  // the value last drawn
};
