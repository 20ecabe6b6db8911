// CBitmap: a picture decoded from an embedded PNG, drawn plain, colour-keyed or blended.
#pragma once

#include <cairo.h>

#include "gui/cbase_object.h"
#include "gui/cresource_description.h"
#include "gui/geometry.h"

class CDrawContext;

class CBitmap : public CBaseObject {
public:
    // Loads the "DATA" resource with that id; an absent or broken picture leaves
    // the bitmap empty (0 × 0), and drawing it does nothing.
    explicit CBitmap(const CResourceDescription& desc);
    CBitmap(CCoord width, CCoord height);
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Copies the picture from `offset` into `dest` (which gives the size).
    virtual void draw(CDrawContext* context, const CRect& dest,
                      const CPoint& offset = CPoint(0, 0));
    // As draw, with pixels of the transparent colour left out.
    virtual void drawTransparent(CDrawContext* context, const CRect& dest,
                                 const CPoint& offset = CPoint(0, 0));
    // As draw, at opacity `alpha` (255 opaque, 0 invisible).
    virtual void drawAlphaBlend(CDrawContext* context, const CRect& dest, const CPoint& offset,
                                uint8_t alpha);

    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    bool isLoaded() const { return image != nullptr; }
    const CResourceDescription& getResourceDescription() const { return resourceDesc; }
    void setTransparentColor(uint8_t red, uint8_t green, uint8_t blue);
    cairo_surface_t* getSurface() const { return image; }

private:
    void paint(CDrawContext* context, cairo_surface_t* source, const CRect& dest,
               const CPoint& offset, double alpha);

    CResourceDescription resourceDesc;
    cairo_surface_t* image = nullptr;
    cairo_surface_t* keyed = nullptr;  // made on the first transparent draw
    CCoord width = 0;
    CCoord height = 0;
    uint32_t transparentKey = 0xFFFF00FFu;  // ARGB
};
