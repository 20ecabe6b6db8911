// CSplashScreen: a click shows a picture over a larger area; the next click hides it.
#pragma once

#include "gui/ccontrol.h"

class CSplashScreen : public CControl {
public:
    CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                  const CRect& toDisplay, const CPoint& offset = CPoint(0, 0));
    CSplashScreen(const CSplashScreen& other) = default;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CSplashScreen(*this); }
    bool removed(CView* parent) override;

protected:
    void show(bool state);

    CRect toDisplay;
    CRect keepSize;
    CPoint offset;
};
