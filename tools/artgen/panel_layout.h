// Where the editor places its views on the 500 x 349 panel; the artwork is
// drawn around these rectangles (left, top, right, bottom).
#pragma once

#include "tools/artgen/canvas.h"

namespace artgen::layout {

constexpr int kPanelWidth = 500;
constexpr int kPanelHeight = 349;

// Numeric read-outs: the 40-pixel value font sits on each bottom edge.
constexpr Box kRate{45, 184, 125, 216};
constexpr Box kDepth{152, 184, 212, 216};
constexpr Box kStartPhase{230, 184, 290, 216};
constexpr Box kBias{308, 184, 368, 216};
constexpr Box kPhaseOffset{386, 184, 446, 216};
constexpr Box kTrigThreshold{45, 272, 125, 304};
constexpr Box kTrigTime{152, 272, 252, 304};
constexpr Box kTrigAttack{259, 272, 359, 304};
constexpr Box kTrigDecay{366, 272, 466, 304};

// Labels and the count read-out, drawn from their top-left in the 18-pixel font.
constexpr Box kPanLawLabel{45, 222, 140, 245};
constexpr Box kCountLabel{259, 222, 354, 245};
constexpr Box kCountReadout{427, 222, 522, 245};
constexpr Box kPanShapeLabel{45, 310, 140, 333};
constexpr Box kTrigSourceLabel{259, 310, 354, 333};

// Menus: closed boxes filled and outlined in the band red.
constexpr Box kPanLawMenu{137, 221, 232, 244};
constexpr Box kShapeMenu{137, 309, 232, 332};
constexpr Box kTrigSourceMenu{351, 309, 446, 332};

// Two-state buttons, each showing one 27 x 20 frame of its strip.
constexpr Box kTempoSyncButton{197, 25, 224, 45};
constexpr Box kSumInputsButton{237, 25, 264, 45};
constexpr Box kTrigInvertButton{277, 25, 304, 45};

// Trig Count slider: track and handle are drawn from the slider's top-left.
constexpr Box kCountSlider{309, 228, 418, 247};
constexpr int kTrackWidth = 109;
constexpr int kTrackHeight = 9;
constexpr int kHandleSize = 9;

// Pan display: three rows of 20 pixels at top + 5, + 30 and + 55; 30 cells a
// side on a 6-pixel pitch, 12 pixels apart at the centre.
constexpr Box kPanDisplay{36, 70, 464, 155};
constexpr int kDisplayCentre = kPanDisplay.left + (kPanDisplay.right - kPanDisplay.left) / 2;
constexpr int kDisplayRowTop[3] = {kPanDisplay.top + 5, kPanDisplay.top + 30, kPanDisplay.top + 55};
constexpr int kDisplayRowHeight = 20;
constexpr int kDisplayReach = 185;  // outer edge of the outermost cell from the centre

// Clicking here shows the about picture over the whole panel.
constexpr Box kAboutArea{371, 0, 500, 64};

// Red bands behind the rows of labels and menus.
constexpr Box kUpperBand{36, 221, 464, 245};
constexpr Box kLowerBand{36, 309, 464, 333};

// Font geometry shared by the panel and the atlases.
constexpr int kValueGlyphHeight = 40;
constexpr int kLabelGlyphHeight = 18;

}  // namespace artgen::layout
