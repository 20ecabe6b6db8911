// CDrawContext drawing on cairo.
#include "gui/cdraw_context.h"

#include <cmath>

CDrawContext::CDrawContext(cairo_surface_t* target)
    : surface(cairo_surface_reference(target)), cr(cairo_create(target)) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    resetClipRect();
}

CDrawContext::~CDrawContext() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void CDrawContext::setDrawMode(CDrawMode mode) {
    drawMode = mode;
    cairo_set_antialias(cr, mode == kAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CDrawContext::setClipRect(const CRect& clip) {
    clipRect = clip;
    // The new clip replaces the previous one instead of intersecting it, and is shifted by the
    // origin like every other drawing.
    cairo_reset_clip(cr);
    cairo_rectangle(cr, clip.left + origin.x, clip.top + origin.y, clip.width(), clip.height());
    cairo_clip(cr);
}

void CDrawContext::resetClipRect() {
    cairo_reset_clip(cr);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // After a reset the extents cover the whole surface; a 400×300 image gives (0,0,400,300).
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // An unbounded surface (a recording) has infinite extents; keep them in coordinate range.
    auto coord = [](double v) {
        // 1 << 24 is 16777216, which is far beyond any real surface yet within CCoord.
        constexpr double kLimit = 1 << 24;
        return static_cast<CCoord>(std::isnan(v) ? 0.0 : std::fmax(-kLimit, std::fmin(kLimit, v)));
    };
    clipRect = CRect(coord(x1), coord(y1), coord(x2), coord(y2));
}

void CDrawContext::setSourceColor(const CColor& c) {
    // Each byte channel is scaled to 0..1, so 255 becomes 1.0.
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

void CDrawContext::fillAndStroke(CDrawStyle style) {
    if (style != kDrawStroked) {
        setSourceColor(fillColor);
        // fill_preserve keeps the path for the stroke that follows; new_path at the end clears
        // whatever path is left.
        if (style == kDrawFilledAndStroked) cairo_fill_preserve(cr);
        else cairo_fill(cr);
    }
    if (style != kDrawFilled) {
        setSourceColor(frameColor);
        cairo_set_line_width(cr, lineWidth);
        // A zero width skips the stroke, and the path is still cleared below.
        if (lineWidth > 0) cairo_stroke(cr);
    }
    cairo_new_path(cr);
}

void CDrawContext::drawRect(const CRect& r, CDrawStyle style) {
    const double x = r.left + origin.x;
    const double y = r.top + origin.y;
    if (style != kDrawStroked) {
        setSourceColor(fillColor);
        cairo_rectangle(cr, x, y, r.width(), r.height());
        cairo_fill(cr);
    }
    if (style != kDrawFilled && lineWidth > 0) {
        // Centre the line on the pixels just inside the rectangle.
        const double half = lineWidth / 2.0;
        setSourceColor(frameColor);
        cairo_set_line_width(cr, lineWidth);
        // For rect (0,0,10,10) with width 1, the path is at (0.5,0.5) and 9×9, so the line covers
        // pixel columns and rows 0 to 9, all inside the rectangle.
        cairo_rectangle(cr, x + half, y + half, r.width() - lineWidth, r.height() - lineWidth);
        cairo_stroke(cr);
    }
}

void CDrawContext::drawEllipse(const CRect& r, CDrawStyle style) {
    if (r.isEmpty()) return;
    cairo_save(cr);
    cairo_translate(cr, r.left + origin.x + r.width() / 2.0, r.top + origin.y + r.height() / 2.0);
    // A unit circle scaled to the half sizes makes the ellipse. The path keeps its device position
    // after restore, and the stroke then uses the unscaled line width.
    cairo_scale(cr, r.width() / 2.0, r.height() / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    fillAndStroke(style);
}

void CDrawContext::drawArc(const CRect& r, float startAngle, float endAngle, CDrawStyle style) {
    if (r.isEmpty()) return;
    const double toRad = M_PI / 180.0;
    cairo_save(cr);
    cairo_translate(cr, r.left + origin.x + r.width() / 2.0, r.top + origin.y + r.height() / 2.0);
    cairo_scale(cr, r.width() / 2.0, r.height() / 2.0);
    // A filled arc starts and closes at the centre, giving a pie slice.
    if (style != kDrawStroked) cairo_move_to(cr, 0, 0);
    // Screen y grows downwards, so counter-clockwise angles run negative in cairo.
    cairo_arc_negative(cr, 0, 0, 1, -startAngle * toRad, -endAngle * toRad);
    if (style != kDrawStroked) cairo_close_path(cr);
    cairo_restore(cr);
    fillAndStroke(style);
}

void CDrawContext::lineTo(const CPoint& p) {
    if (lineWidth > 0) {
        // Odd widths are offset by half a pixel so the line covers whole pixels: width 1 from
        // (0,0) to (10,0) strokes y = 0.5, filling row 0.
        const double half = (lineWidth % 2) ? 0.5 : 0.0;
        setSourceColor(frameColor);
        cairo_set_line_width(cr, lineWidth);
        cairo_move_to(cr, penPosition.x + origin.x + half, penPosition.y + origin.y + half);
        cairo_line_to(cr, p.x + origin.x + half, p.y + origin.y + half);
        cairo_stroke(cr);
    }
    // The pen moves even when a zero width draws nothing.
    penPosition = p;
}
