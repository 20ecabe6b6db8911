// The Trig Count slider: a recessed groove in the red band and a small light handle.
#include "tools/artgen/artwork.h"
#include "tools/artgen/palette.h"
#include "tools/artgen/panel_layout.h"

namespace artgen {

void drawSliderTrack(Canvas& track, const Canvas& panel) {
    const int w = track.width(), h = track.height();
    track.copyFrom(panel, {layout::kCountSlider.left, layout::kCountSlider.top,
                           layout::kCountSlider.left + w, layout::kCountSlider.top + h},
                   0, 0);
    cairo_t* cr = track.cr();
    // Groove 5 pixels high, centred: dark inside, light lip below.
    track.roundedRectPath(0.5, 2, w - 1, 5, 2.5);
    track.setColour({255, 255, 255, 0.22});
    cairo_fill(cr);
    track.roundedRectPath(0.5, 2, w - 1, 4, 2);
    track.setColour({60, 8, 10});
    cairo_fill(cr);
    track.hLine(2, w - 2, 2, {0, 0, 0, 0.35});
}

void drawSliderHandle(Canvas& handle, const Canvas& track) {
    const int s = handle.width();
    handle.copyFrom(track, {s, 0, 2 * s, s}, 0, 0);  // the groove as it runs under the handle
    cairo_t* cr = handle.cr();
    // A small light cap with a dark rim and one grip line down its middle.
    handle.roundedRectPath(0, 0, s, s, 2.5);
    handle.setColour({40, 6, 8, 0.85});
    cairo_fill(cr);
    cairo_save(cr);
    handle.roundedRectPath(1, 1, s - 2, s - 2, 1.5);
    cairo_clip(cr);
    handle.fillGradient({1, 1, s - 1, s - 1}, {255, 255, 255}, {196, 197, 202});
    cairo_restore(cr);
    handle.vLine(s / 2, 2, s - 2, {120, 122, 128});
}

}  // namespace artgen
