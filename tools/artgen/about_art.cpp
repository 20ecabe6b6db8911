// The about picture: name, what the plug-in does and the mouse gestures it knows.
#include "tools/artgen/artwork.h"
#include "tools/artgen/palette.h"
#include "tools/artgen/panel_layout.h"

namespace artgen {

using namespace palette;

// Text is placed between two margins, each 12 pixels inside the horizontal edges of
// layout::kPanDisplay.
void drawAbout(Canvas& about, const FontSet& fonts) {
    const int w = about.width(), h = about.height();
    const int left = layout::kPanDisplay.left + 12, right = layout::kPanDisplay.right - 12;
    about.fillGradient({0, 0, w, h}, kPanelTop, kPanelBottom);
    // The background is painted first. Then come a 3-pixel red band along the top, a translucent
    // dark row at y 3 just beneath it, and dark lines on the bottom row and the right column.
    about.fill({0, 0, w, 3}, kBandRed);
    about.hLine(0, w, 3, {0, 0, 0, 0.35});
    about.hLine(0, w, h - 1, kEdgeDark);
    about.vLine(w - 1, 0, h, kEdgeDark);

    // At scale 2.4 the 30 x 20 emblem covers about 72 x 48 pixels, centred at (left + 34, 84).
    drawEmblem(about, left + 34, 84, 2.4);
    about.text(fonts.bold(), 40, left + 86, 96, "orbisto", {240, 240, 240});
    about.text(fonts.regular(), 13, left + 88, 117, "automatic stereo panner", kCaption);

    about.hLine(left, right, 146, kRule);
    // The red segment is drawn after the grey rule, so it covers the rule's first 40 pixels.
    about.hLine(left, left + 40, 146, kBandRed);

    const char* lines[][2] = {
        {"drag a value", "up or right to raise it, down or left to lower it"},
        {"grab a digit", "to change the value in steps of that digit"},
        {"ctrl + click", "a value: back to its default"},
        {"ctrl + shift + click", "any control: learn a MIDI controller for it"},
        {"ctrl + click", "the count: restart the trigger counter"},
        {"menus", "press, drag to your choice, release"},
    };
    // Rows start at baseline 174 and step by 21, so the six rows sit at baselines 174 to 279.
    int y = 174;
    for (const auto& line : lines) {
        about.text(fonts.bold(), 11, left, y, line[0], {222, 222, 226});
        about.text(fonts.regular(), 11, left + 132, y, line[1], kCaption);
        y += 21;
    }

    about.hLine(left, right, h - 40, kRule);
    about.text(fonts.regular(), 10, left, h - 22, "VST 2.4 effect for Linux", kFaintText);
    // Right alignment ends this text at `right`, which is also where the rule above ends.
    about.text(fonts.regular(), 10, right, h - 22, "click to close", kFaintText, Align::Right);
}

}  // namespace artgen
