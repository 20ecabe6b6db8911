// Two-state buttons: a dark key when off, the band red lit up when on.
#include "tools/artgen/artwork.h"
#include "tools/artgen/palette.h"

namespace artgen {
namespace {

struct Look {
    Colour top, bottom, rim, sheen, text;
};

const Look kOff{{74, 76, 81}, {50, 51, 55}, {12, 12, 14}, {255, 255, 255, 0.13}, {158, 160, 166}};
const Look kOn{{222, 56, 60}, {172, 28, 33}, {70, 10, 13}, {255, 255, 255, 0.30}, {255, 255, 255}};

void drawKey(Canvas& c, int y, int w, int h, const std::string& label, const Look& look,
             const FontSet& fonts) {
    cairo_t* cr = c.cr();
    // Rim, then face inset by one pixel, then a one-pixel sheen on the top edge.
    c.roundedRectPath(0, y, w, h, 3.5);
    c.setColour(look.rim);
    cairo_fill(cr);
    cairo_save(cr);
    c.roundedRectPath(1, y + 1, w - 2, h - 2, 2.5);
    cairo_clip(cr);
    c.fillGradient({1, y + 1, w - 1, y + h - 1}, look.top, look.bottom);
    c.hLine(1, w - 1, y + 1, look.sheen);
    cairo_restore(cr);
    c.text(fonts.bold(), 7.5, w / 2.0, y + 13, label, look.text, Align::Centre);
}

}  // namespace

void drawButtonStrip(Canvas& strip, const Canvas& panel, const Box& place, const std::string& label,
                     const FontSet& fonts) {
    const int w = place.width(), h = place.height();
    strip.copyFrom(panel, place, 0, 0);
    strip.copyFrom(panel, place, 0, h);
    drawKey(strip, 0, w, h, label, kOff, fonts);
    drawKey(strip, h, w, h, label, kOn, fonts);
}

}  // namespace artgen
