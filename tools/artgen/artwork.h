// The editor's pictures, each drawn onto a canvas of its final size.
#pragma once

#include <string>

#include "tools/artgen/canvas.h"
#include "tools/artgen/font_set.h"

namespace artgen {

// 500 x 349 panel background with captions, bands and the display screen.
void drawPanel(Canvas& panel, const FontSet& fonts);

// 27 x 40 strip: off frame above on frame, drawn over the panel beneath the button.
void drawButtonStrip(Canvas& strip, const Canvas& panel, const Box& place, const std::string& label,
                     const FontSet& fonts);

// 109 x 9 slider track and 9 x 9 handle, over the panel beneath the slider.
void drawSliderTrack(Canvas& track, const Canvas& panel);
void drawSliderHandle(Canvas& handle, const Canvas& track);

// Planet-and-orbit emblem centred at (cx, cy), 30 x 20 pixels at scale 1.
void drawEmblem(Canvas& c, double cx, double cy, double scale);

// 500 x 349 about picture.
void drawAbout(Canvas& about, const FontSet& fonts);

}  // namespace artgen
