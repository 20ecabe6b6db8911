// CDrawContext: cairo drawing with VSTGUI's fill/frame colours, line width and clip.
#pragma once

#include <cairo.h>

#include "gui/cbase_object.h"
#include "gui/ccolor.h"
#include "gui/geometry.h"

enum CDrawStyle { kDrawStroked = 0, kDrawFilled, kDrawFilledAndStroked };
enum CDrawMode { kCopyMode = 0, kAntialias };

class CDrawContext : public CBaseObject {
public:
    // Draws onto `surface` (a window or an image surface); keeps a reference to it.
    explicit CDrawContext(cairo_surface_t* surface);
    ~CDrawContext() override;
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    void setFillColor(const CColor& color) { fillColor = color; }
    CColor getFillColor() const { return fillColor; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    CColor getFrameColor() const { return frameColor; }
    void setLineWidth(CCoord width) { lineWidth = width < 0 ? 0 : width; }
    CCoord getLineWidth() const { return lineWidth; }
    void setDrawMode(CDrawMode mode);
    CDrawMode getDrawMode() const { return drawMode; }

    void setClipRect(const CRect& clip);
    CRect& getClipRect(CRect& clip) const {
        clip = clipRect;
        return clip;
    }
    void resetClipRect();

    // Stroked: a line just inside the rectangle, as VSTGUI draws it.
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked);
    // A pie (filled) or arc (stroked) in `rect` from `startAngle` to `endAngle`,
    // degrees counter-clockwise from three o'clock.
    void drawArc(const CRect& rect, float startAngle, float endAngle,
                 CDrawStyle style = kDrawStroked);
    void moveTo(const CPoint& point) { penPosition = point; }
    void lineTo(const CPoint& point);
    void drawLine(const CPoint& from, const CPoint& to) {
        moveTo(from);
        lineTo(to);
    }

    // Offset of the drawing origin, set by containers for their children.
    void setOffset(const CPoint& offset) { origin = offset; }
    CPoint getOffset() const { return origin; }

    cairo_t* getCairo() const { return cr; }
    cairo_surface_t* getSurface() const { return surface; }

private:
    void setSourceColor(const CColor& color);
    void fillAndStroke(CDrawStyle style);

    cairo_surface_t* surface;
    cairo_t* cr;
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CCoord lineWidth = 1;
    CDrawMode drawMode = kCopyMode;
    CRect clipRect;
    CPoint origin;
    CPoint penPosition;
};
