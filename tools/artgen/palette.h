// The colours of the artwork; the band red is the menus' own fill colour.
#pragma once

#include "tools/artgen/canvas.h"

namespace artgen::palette {

constexpr Colour kBandRed{193, 33, 38};
constexpr Colour kDeepRed{128, 39, 42};
constexpr Colour kPanelTop{60, 62, 66};
constexpr Colour kPanelBottom{38, 39, 42};
constexpr Colour kHeaderTop{48, 49, 53};
constexpr Colour kHeaderBottom{34, 35, 38};
constexpr Colour kScreen{16, 17, 19};
constexpr Colour kScreenTop{24, 25, 28};
constexpr Colour kCaption{168, 170, 176};
constexpr Colour kRule{255, 255, 255, 0.10};
constexpr Colour kFaintText{112, 114, 120};
constexpr Colour kValueText{238, 236, 230};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kEdgeDark{14, 14, 16};
constexpr Colour kEdgeLight{255, 255, 255, 0.07};
constexpr Colour kShadow{0, 0, 0, 0.45};

}  // namespace artgen::palette
