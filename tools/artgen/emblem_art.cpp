// The emblem: a planet with a tilted orbit and a red moon; the orbit passes behind the planet.
#include <cmath>

#include "tools/artgen/artwork.h"
#include "tools/artgen/palette.h"

namespace artgen {

using namespace palette;

void drawEmblem(Canvas& c, double cx, double cy, double scale) {
    cairo_t* cr = c.cr();
    const double tilt = -0.45, rx = 15 * scale, ry = 6.2 * scale;
    auto orbitArc = [&](double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, tilt);
        cairo_scale(cr, rx, ry);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
        cairo_set_line_width(cr, 1.3 * scale);
        c.setColour({196, 198, 204});
        cairo_stroke(cr);
    };
    orbitArc(M_PI, 2 * M_PI);
    // The planet goes into a group so the front of the orbit can cut a gap
    // through it whatever lies behind the emblem.
    cairo_push_group(cr);
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - 2.5 * scale, cy - 2.5 * scale,
                                                         0.5 * scale, cx, cy, 7.5 * scale);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.95, 0.95, 0.96);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.55, 0.56, 0.60);
    cairo_set_source(cr, shade);
    cairo_arc(cr, cx, cy, 7 * scale, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, tilt);
    cairo_scale(cr, rx, ry);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_set_line_width(cr, 3.4 * scale);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    orbitArc(0, M_PI);
    const double moon = 0.35;  // position of the moon on the orbit, front side
    const double mx = rx * std::cos(moon), my = ry * std::sin(moon);
    c.setColour(kBandRed);
    cairo_arc(cr, cx + mx * std::cos(tilt) - my * std::sin(tilt),
              cy + mx * std::sin(tilt) + my * std::cos(tilt), 2.7 * scale, 0, 2 * M_PI);
    cairo_fill(cr);
}

}  // namespace artgen
