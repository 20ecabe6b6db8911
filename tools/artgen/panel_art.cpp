// The panel background: graphite face, header with the name, the recessed pan
// display, captions over the read-outs and the red bands behind labels and menus.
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

void drawBackdrop(Canvas& c) {
    c.fillGradient({0, 0, kPanelWidth, kPanelHeight}, kPanelTop, kPanelBottom);
    c.fillGradient({0, 0, kPanelWidth, 64}, kHeaderTop, kHeaderBottom);
    c.hLine(0, kPanelWidth, 64, kEdgeDark);
    c.hLine(0, kPanelWidth, 65, kEdgeLight);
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
    drawEmblem(c, kPanDisplay.right - 18, 34, 1.0, kHeaderBottom);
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
    c.text(fonts.regular(), kSmallSize, kDisplayCentre - kDisplayReach - 4, d.bottom - 3, "L",
           kFaintText, Align::Right);
    c.text(fonts.regular(), kSmallSize, kDisplayCentre + kDisplayReach + 4, d.bottom - 3, "R",
           kFaintText);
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
        c.text(fonts.regular(), kCaptionSize, cap.box.left + 2, cap.box.top - 6, cap.caption,
               kCaption);
    }
}

void drawBand(Canvas& c, const Box& band) {
    cairo_t* cr = c.cr();
    c.hLine(band.left, band.right, band.top - 1, {0, 0, 0, 0.5});
    c.hLine(band.left, band.right, band.bottom, {255, 255, 255, 0.08});
    c.fill(band, kBandRed);
    (void)cr;
}

}  // namespace

void drawPanel(Canvas& panel, const FontSet& fonts) {
    drawBackdrop(panel);
    drawHeader(panel, fonts);
    drawDisplay(panel, fonts);
    drawCaptions(panel, fonts);
    drawBand(panel, kUpperBand);
    drawBand(panel, kLowerBand);
}

}  // namespace artgen
