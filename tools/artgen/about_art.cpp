// The about picture: name, what the plug-in does and the mouse gestures it knows.
#include <cmath>

#include "tools/artgen/artwork.h"
#include "tools/artgen/palette.h"
#include "tools/artgen/panel_layout.h"

namespace artgen {

using namespace palette;

void drawAbout(Canvas& about, const Canvas& panel, const FontSet& fonts) {
    const int w = about.width(), h = about.height();
    about.copyFrom(panel, {0, 0, w, h}, 0, 0);
    // Darken the panel so the text stands out while the controls stay faintly visible.
    about.fill({0, 0, w, h}, {12, 12, 14, 0.90});
    about.hLine(0, w, 0, {255, 255, 255, 0.10});
    about.hLine(0, w, h - 1, kEdgeDark);

    const double x = 48;
    about.text(fonts.bold(), 40, x, 78, "orbisto", {240, 240, 240});
    about.text(fonts.regular(), 13, x + 2, 100, "automatic stereo panner", kCaption);
    about.hLine(static_cast<int>(x), w - 48, 116, {255, 255, 255, 0.12});
    about.hLine(static_cast<int>(x), static_cast<int>(x) + 40, 116, kBandRed);

    const char* lines[][2] = {
        {"drag a value", "up or right to raise it, down or left to lower it"},
        {"grab a digit", "to move the value in steps of that digit"},
        {"ctrl + click", "a value: back to its default"},
        {"ctrl + shift + click", "a control: learn a MIDI controller for it"},
        {"ctrl + click", "the count: restart the trigger counter"},
        {"menus", "open upwards; release on your choice"},
    };
    double y = 144;
    for (const auto& line : lines) {
        about.text(fonts.bold(), 11, x, y, line[0], {220, 220, 224});
        about.text(fonts.regular(), 11, x + 132, y, line[1], kCaption);
        y += 22;
    }
    about.text(fonts.regular(), 10, x, h - 24, "VST 2.4 effect for Linux", kFaintText);
    about.text(fonts.regular(), 10, w - 48, h - 24, "click to close", kFaintText, Align::Right);
}

}  // namespace artgen
