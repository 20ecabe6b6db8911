// CKROBCountSlider: the horizontal slider that sets Trig Count, dimmable as a whole.
#pragma once

#include <cstdint>

#include "gui/cslider.h"

class CKROBCountSlider : public CHorizontalSlider {
public:
    // The minimum sits at the left end; `minPos`/`maxPos` bound the handle's left edge.
    CKROBCountSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t minPos,
                     int32_t maxPos, CBitmap* handle, CBitmap* background);
    CKROBCountSlider(const CKROBCountSlider& other) = default;

    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKROBCountSlider(*this); }
    // Opacity of handle and track (alpha bitmaps); 255 opaque.
    virtual void setAlpha(uint8_t alpha);
    // The handle's opacity (255 for a plain picture).
    uint8_t getAlpha() const;
};
