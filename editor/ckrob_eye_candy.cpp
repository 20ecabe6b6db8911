// CKROBEyeCandy: polling the effect's display state and drawing the cells.
#include "editor/ckrob_eye_candy.h"

#include <cstring>

#include "editor/orbisto_editor.h"
#include "editor/orbisto_editor_effect.h"
#include "gui/cdraw_context.h"
#include "gui/cframe.h"
#include "gui/cvstgui_timer.h"
#include "widgets/cfontrast_resource.h"

namespace {
constexpr CColor kVehicleColour{70, 70, 70, 125};
constexpr int32_t kFirstTimerMs = 100;
constexpr CColor kLevelColour{159, 155, 159, 255};
constexpr CColor kGainColour{193, 33, 38, 255};
constexpr CCoord kRowHeight = 20;
constexpr CCoord kRowTops[3] = {5, 30, 55};  // below the display's top edge
constexpr CCoord kCellWidth = 5;
constexpr CCoord kCellPitch = 6;
constexpr CCoord kCentreGap = 6;  // from the centre to the innermost cell

CColor withAlpha(CColor colour, int32_t alpha) {
    colour.alpha = static_cast<uint8_t>(alpha);
    return colour;
}
}  // namespace

CKROBEyeCandy::CKROBEyeCandy(const CRect& size, CControlListener* listener, int32_t tag,
                             CFontrastResource* textFont)
    : CKRVKnob(size, listener, tag, kVehicleColour, kVehicleColour, kVehicleColour,
               kVehicleColour, nullptr),
      font(textFont) {
    if (font) font->remember();
    for (auto& row : cells)
        for (int32_t& cell : row) cell = kDimCell;
    setMouseEnabled(false);
    startTimer();
}

CKROBEyeCandy::CKROBEyeCandy(const CKROBEyeCandy& other)
    : CKRVKnob(other), thresholdCell(other.thresholdCell), font(other.font) {
    std::memcpy(levels, other.levels, sizeof levels);
    std::memcpy(cells, other.cells, sizeof cells);
    if (font) font->remember();
    startTimer();
}

CKROBEyeCandy::~CKROBEyeCandy() {
    if (font) font->forget();
    font = nullptr;
    timer->stop();
    timer->forget();
}

void CKROBEyeCandy::startTimer() {
    timer = new CVSTGUITimer(this, kFirstTimerMs);
    timer->setFireTime(kTickMs);
    timer->start();
}

int32_t CKROBEyeCandy::cellOf(float level) {
    // Far outside 0..1 every level looks the same; limiting first keeps the
    // conversion defined for any float (NaN counts as silence).
    if (!(level == level)) level = 0.0f;
    if (level > 2.0f) level = 2.0f;
    if (level < -2.0f) level = -2.0f;
    return static_cast<int32_t>(level * static_cast<float>(kCells));
}

CMessageResult CKROBEyeCandy::notify(CBaseObject* sender, const char*) {
    if (sender != timer) return kMessageNotified;
    if (tick()) setDirty(true);
    return kMessageNotified;
}

bool CKROBEyeCandy::tick() {
    // Only a display on an open editor's panel has an effect to ask.
    auto* editor = pParentFrame ? dynamic_cast<OrbistoEditor*>(pParentFrame->getEditor()) : nullptr;
    OrbistoEditorEffect* effect = editor ? editor->getEditorEffect() : nullptr;
    if (!effect || editor->getFrame() != pParentFrame) return false;
    float* v = levels;
    effect->getDisplayState(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);

    // Rows in `cells` order, from the levels in getDisplayState's order.
    const int32_t n[kRows] = {cellOf(v[0]), cellOf(v[1]), cellOf(v[4]),
                              cellOf(v[5]), cellOf(v[2]), cellOf(v[3])};
    bool changed = false;
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t i = 0; i < kCells; ++i) {
            const int32_t alpha = i < n[r] ? kLitCell : i == n[r] ? kLevelCell : kDimCell;
            changed |= cells[r][i] != alpha;
            cells[r][i] = alpha;
        }
    }
    int32_t marker = cellOf(v[8]);
    if (marker > kCells - 1) marker = kCells - 1;
    changed |= marker != thresholdCell;
    thresholdCell = marker;
    return changed;
}

void CKROBEyeCandy::draw(CDrawContext* context) {
    // No background of its own: the frame paints the panel beneath the
    // display before every redraw, so the translucent cells never pile up.
    const CColor savedFill = context->getFillColor();
    const CCoord cx = size.left + (size.right - size.left) / 2;
    auto row = [&](int32_t r) { return size.top + kRowTops[r]; };
    auto fillCell = [&](CCoord left, CCoord top, CColor colour) {
        context->setFillColor(colour);
        context->drawRect(CRect(left, top, left + kCellWidth, top + kRowHeight), kDrawFilled);
    };
    for (int32_t i = 0; i < kCells; ++i) {
        const CCoord leftCell = cx - kCentreGap - kCellWidth - kCellPitch * i;
        const CCoord rightCell = cx + kCentreGap + kCellPitch * i;
        const bool marker = i == thresholdCell;
        fillCell(leftCell, row(0), withAlpha(kLevelColour, marker ? 255 : cells[kInputLeft][i]));
        fillCell(rightCell, row(0), withAlpha(kLevelColour, marker ? 255 : cells[kInputRight][i]));
        fillCell(leftCell, row(1), withAlpha(kGainColour, cells[kGainLeft][i]));
        fillCell(leftCell, row(2), withAlpha(kLevelColour, cells[kOutputLeft][i]));
        fillCell(rightCell, row(1), withAlpha(kGainColour, cells[kGainRight][i]));
        fillCell(rightCell, row(2), withAlpha(kLevelColour, cells[kOutputRight][i]));
    }
    context->setFillColor(savedFill);
    setDirty(false);
}

bool CKROBEyeCandy::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKROBEyeCandy") == 0) || CKRVKnob::isTypeOf(name);
}
