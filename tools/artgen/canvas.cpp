// Drawing helpers over a cairo ARGB32 surface.
#include "tools/artgen/canvas.h"

#include <cmath>

#include "tools/artgen/font_set.h"

namespace artgen {
namespace {

// Converts a 0-255 channel to cairo's 0..1 range. Alpha in Colour is already a fraction and is
// passed through unchanged.
double channel(int v) { return v / 255.0; }

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // Text options are set once on the context, so every later text call on this canvas renders
    // the same way.
    applyTextOptions(cr_);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::setColour(const Colour& c) {
    cairo_set_source_rgba(cr_, channel(c.r), channel(c.g), channel(c.b), c.a);
}

void Canvas::fill(const Box& box, const Colour& c) {
    setColour(c);
    cairo_rectangle(cr_, box.left, box.top, box.width(), box.height());
    cairo_fill(cr_);
}

void Canvas::fillGradient(const Box& box, const Colour& top, const Colour& bottom) {
    // The pattern runs along y only, so each row gets one colour. For a box with top 0 and bottom
    // 100, row 50 gets the midpoint colour.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, box.top, 0, box.bottom);
    cairo_pattern_add_color_stop_rgba(p, 0, channel(top.r), channel(top.g), channel(top.b), top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, channel(bottom.r), channel(bottom.g),
                                      channel(bottom.b), bottom.a);
    cairo_set_source(cr_, p);
    cairo_rectangle(cr_, box.left, box.top, box.width(), box.height());
    cairo_fill(cr_);
    // The pattern can be destroyed right after the fill, because cairo_set_source takes its own
    // reference.
    cairo_pattern_destroy(p);
}

// For example, hLine(0, w, 3) fills the box {0, 3, w, 4}, which is exactly row 3.
void Canvas::hLine(int x0, int x1, int y, const Colour& c) { fill({x0, y, x1, y + 1}, c); }

void Canvas::vLine(int x, int y0, int y1, const Colour& c) { fill({x, y0, x + 1, y1}, c); }

void Canvas::roundedRectPath(double x, double y, double w, double h, double radius) {
    // The radius is clamped to half the shorter side so the corner arcs never overlap. A
    // 4-pixel-high box turns radius 3.5 into 2.
    const double r = std::fmin(radius, std::fmin(w, h) / 2);
    // Starting a new sub-path keeps the shape from being joined to whatever point the path already
    // ended on. The corners are traced from the top right, going clockwise.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Canvas::copyFrom(const Canvas& source, const Box& from, int x, int y) {
    cairo_save(cr_);
    // The SOURCE operator replaces destination pixels, alpha included, instead of blending over
    // them. The surrounding save and restore put the operator and source back afterwards.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    // Offsetting the source by (x - from.left, y - from.top) lands the source pixel at from.left,
    // from.top on (x, y).
    cairo_set_source_surface(cr_, source.surface_, x - from.left, y - from.top);
    cairo_rectangle(cr_, x, y, from.width(), from.height());
    cairo_fill(cr_);
    cairo_restore(cr_);
}

double Canvas::textWidth(cairo_font_face_t* face, double size, const std::string& utf8) {
    cairo_set_font_face(cr_, face);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, utf8.c_str(), &ext);
    return ext.x_advance;
}

double Canvas::text(cairo_font_face_t* face, double size, double x, double baseline,
                    const std::string& utf8, const Colour& c, Align align) {
    const double w = textWidth(face, size, utf8);
    // The shift uses the unrounded advance. A 40-pixel-wide text centred at 100 starts at 80, and
    // the start is then rounded to a whole pixel.
    if (align == Align::Centre) x -= w / 2;
    if (align == Align::Right) x -= w;
    setColour(c);
    cairo_move_to(cr_, std::round(x), std::round(baseline));
    cairo_show_text(cr_, utf8.c_str());
    // The returned width is the unrounded advance, not the rounded position.
    return w;
}

}  // namespace artgen
