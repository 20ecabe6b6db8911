// CKRBitmap: a bitmap that always draws blended with its own opacity.
#pragma once

#include "gui/cbitmap.h"

// Both drawing paths alpha-blend with the bitmap's stored opacity, so transparency is always that
// blend.
class CKRBitmap : public CBitmap {
public:
    CKRBitmap(const CResourceDescription& resource, uint8_t alpha)
        : CBitmap(resource), alpha(alpha) {}

    void draw(CDrawContext* context, const CRect& dest,
              const CPoint& offset = CPoint(0, 0)) override {
        drawAlphaBlend(context, dest, offset, alpha);
    }
    // Transparent drawing takes the same blend as draw.
    void drawTransparent(CDrawContext* context, const CRect& dest,
                         const CPoint& offset = CPoint(0, 0)) override {
        drawAlphaBlend(context, dest, offset, alpha);
    }
    virtual void setAlpha(uint8_t value) { alpha = value; }
    virtual uint8_t getAlpha() const { return alpha; }

private:
    // 0 to 255; a change takes effect on the next draw.
    uint8_t alpha;
};
