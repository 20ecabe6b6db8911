// The panel background: graphite face, header with the name, the recessed pan
// display, captions over the read-outs and the red bands behind labels and menus.
#include <algorithm>
#include <cmath>

#include "tools/artgen/artwork.h"
#include "tools/artgen/palette.h"
#include "tools/artgen/panel_layout.h"

namespace artgen {
namespace {

using namespace layout;
using namespace palette;

constexpr double kCaptionSize = 11.0;
constexpr double kSmallSize = 9.0;
constexpr int kHeaderHeight = 64;  // name, buttons and the about area

void drawBackdrop(Canvas& c) {
    c.fillGradient({0, 0, kPanelWidth, kPanelHeight}, kPanelTop, kPanelBottom);
    // A soft pool of light over the controls keeps the large dark face from looking flat.
    cairo_t* cr = c.cr();
    cairo_pattern_t* light =
        cairo_pattern_create_radial(kDisplayCentre, 150, 10, kDisplayCentre, 150, 330);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.045);
    cairo_pattern_add_color_stop_rgba(light, 1, 1, 1, 1, 0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    c.fillGradient({0, 0, kPanelWidth, kHeaderHeight}, kHeaderTop, kHeaderBottom);
    c.hLine(0, kPanelWidth, kHeaderHeight, kEdgeDark);
    c.hLine(0, kPanelWidth, kHeaderHeight + 1, kEdgeLight);
    // Outer rim: light top-left, dark bottom-right, as if lit from above.
    c.hLine(0, kPanelWidth, 0, {255, 255, 255, 0.10});
    c.vLine(0, 0, kPanelHeight, {255, 255, 255, 0.05});
    c.hLine(0, kPanelWidth, kPanelHeight - 1, kEdgeDark);
    c.vLine(kPanelWidth - 1, 0, kPanelHeight, kEdgeDark);
}

void drawHeader(Canvas& c, const FontSet& fonts) {
    c.text(fonts.bold(), 26, kPanDisplay.left - 1, 40, "orbisto", {236, 236, 236});
    c.text(fonts.regular(), 9.5, kPanDisplay.left + 1, 54, "stereo auto panner", kCaption);

    const struct {
        Box place;
        const char* caption;
    } buttons[] = {{kTempoSyncButton, "tempo"}, {kSumInputsButton, "inputs"},
                   {kTrigInvertButton, "trigger"}};
    for (const auto& b : buttons) {
        c.text(fonts.regular(), kSmallSize, (b.place.left + b.place.right) / 2.0, 19, b.caption,
               kCaption, Align::Centre);
    }
    drawEmblem(c, kPanDisplay.right - 22, 33, 1.35);
}

void drawDisplay(Canvas& c, const FontSet& fonts) {
    cairo_t* cr = c.cr();
    const Box& d = kPanDisplay;
    // Bevel: a dark rim above, a light one below, then the screen itself.
    c.roundedRectPath(d.left - 1, d.top - 1, d.width() + 2, d.height() + 2, 5);
    c.setColour({0, 0, 0, 0.55});
    cairo_fill(cr);
    c.roundedRectPath(d.left - 1, d.top, d.width() + 2, d.height() + 1, 5);
    c.setColour({255, 255, 255, 0.09});
    cairo_fill(cr);
    cairo_save(cr);
    c.roundedRectPath(d.left, d.top, d.width(), d.height(), 4);
    cairo_clip(cr);
    c.fillGradient(d, kScreenTop, kScreen);
    // Inner shadow along the top edge.
    c.fillGradient({d.left, d.top, d.right, d.top + 6}, {0, 0, 0, 0.5}, {0, 0, 0, 0});
    cairo_restore(cr);

    // Centre line between the two halves, and the row names at the left end.
    c.fill({kDisplayCentre - 1, kDisplayRowTop[0], kDisplayCentre + 1,
            kDisplayRowTop[2] + kDisplayRowHeight},
           {255, 255, 255, 0.06});
    const char* rows[] = {"in", "pan", "out"};
    for (int r = 0; r < 3; ++r) {
        c.text(fonts.regular(), kSmallSize, kDisplayCentre - kDisplayReach - 4,
               kDisplayRowTop[r] + 14, rows[r], kFaintText, Align::Right);
    }
}

void drawCaptions(Canvas& c, const FontSet& fonts) {
    const struct {
        Box box;
        const char* caption;
    } captions[] = {{kRate, "rate"},
                    {kDepth, "depth"},
                    {kStartPhase, "phase"},
                    {kBias, "bias"},
                    {kPhaseOffset, "offset"},
                    {kTrigThreshold, "trig thresh"},
                    {kTrigTime, "trig time"},
                    {kTrigAttack, "attack"},
                    {kTrigDecay, "decay"}};
    for (const auto& cap : captions) {
        // Caption, then a hairline out to the read-out's right edge at x-height.
        const int baseline = cap.box.top - 6;
        const double w =
            c.text(fonts.regular(), kCaptionSize, cap.box.left + 2, baseline, cap.caption, kCaption);
        const int lineStart = cap.box.left + 2 + static_cast<int>(std::ceil(w)) + 5;
        const int lineEnd = std::min(cap.box.right, kPanDisplay.right);
        if (lineEnd - lineStart > 4) c.hLine(lineStart, lineEnd, baseline - 3, kRule);
    }
}

void drawBand(Canvas& c, const Box& band) {
    c.hLine(band.left, band.right, band.top - 1, {0, 0, 0, 0.5});
    c.hLine(band.left, band.right, band.bottom, {255, 255, 255, 0.08});
    c.fill(band, kBandRed);
}

// Menus fill their boxes with the band's own red; a small upward arrow beside
// each one says it is a menu, and which way its list opens.
void drawMenuMark(Canvas& c, const Box& menu) {
    cairo_t* cr = c.cr();
    const double x = menu.right + 4, mid = (menu.top + menu.bottom) / 2.0 + 0.5;
    cairo_move_to(cr, x, mid + 2);
    cairo_line_to(cr, x + 6, mid + 2);
    cairo_line_to(cr, x + 3, mid - 2);
    cairo_close_path(cr);
    c.setColour({255, 255, 255, 0.8});
    cairo_fill(cr);
}

void drawDisplayScale(Canvas& c) {
    // Ticks every five cells along the bottom, in the gaps between cells.
    const int y = kDisplayRowTop[2] + kDisplayRowHeight + 2;
    for (int i = 0; i <= 30; i += 5) {
        const Colour tick{255, 255, 255, i % 10 == 0 ? 0.22 : 0.12};
        c.vLine(kDisplayCentre - 6 - 6 * i, y, y + 3, tick);
        c.vLine(kDisplayCentre + 5 + 6 * i, y, y + 3, tick);
    }
}

}  // namespace

void drawPanel(Canvas& panel, const FontSet& fonts) {
    drawBackdrop(panel);
    drawHeader(panel, fonts);
    drawDisplay(panel, fonts);
    drawDisplayScale(panel);
    drawCaptions(panel, fonts);
    drawBand(panel, kUpperBand);
    drawBand(panel, kLowerBand);
    for (const Box& menu : {kPanLawMenu, kShapeMenu, kTrigSourceMenu}) drawMenuMark(panel, menu);
}

}  // namespace artgen
