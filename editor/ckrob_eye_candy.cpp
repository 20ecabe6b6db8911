// CKROBEyeCandy: polling the effect's display state and drawing the cells.
#include "editor/ckrob_eye_candy.h"

#include <cairo.h>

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
    tick();
    return kMessageNotified;
}

CRect CKROBEyeCandy::cellRect(int32_t pictureRow, int32_t side, int32_t cell) const {
    const CCoord cx = size.left + (size.right - size.left) / 2;
    const CCoord left = side == 0 ? cx - kCentreGap - kCellWidth - kCellPitch * cell
                                  : cx + kCentreGap + kCellPitch * cell;
    const CCoord top = size.top + kRowTops[pictureRow];
    return CRect(left, top, left + kCellWidth, top + kRowHeight);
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
    int32_t marker = cellOf(v[8]);
    if (marker > kCells - 1) marker = kCells - 1;

    // Only the cells that changed are drawn again (over the panel restored
    // beneath them), so a tick costs little when the levels move a little.
    CRect changed[kRows];
    bool anyChange = false;
    auto include = [&](int32_t r, int32_t i) {
        if (i < 0 || i >= kCells) return;
        changed[r].unite(cellRect(r / 2, r % 2, i));
        anyChange = true;
    };
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t i = 0; i < kCells; ++i) {
            const int32_t alpha = i < n[r] ? kLitCell : i == n[r] ? kLevelCell : kDimCell;
            if (cells[r][i] != alpha) include(r, i);
            cells[r][i] = alpha;
        }
    }
    if (marker != thresholdCell) {
        for (int32_t r : {kInputLeft, kInputRight}) {
            include(r, thresholdCell);
            include(r, marker);
        }
    }
    thresholdCell = marker;
    if (!anyChange) return false;
    if (isDirty()) return true;  // drawn whole anyway
    for (const CRect& area : changed)
        if (!area.isEmpty()) pParentFrame->invalidRect(toFrame(area));
    return true;
}

namespace {

// Each of the four 8-bit channels of `pixel` times `factor` / 255, rounded
// as cairo's compositing rounds, two channels at a time.
inline uint32_t scaled(uint32_t pixel, uint32_t factor) {
    uint32_t redBlue = (pixel & 0x00FF00FFu) * factor + 0x00800080u;
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t alphaGreen = ((pixel >> 8) & 0x00FF00FFu) * factor + 0x00800080u;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

// A colour channel times alpha as cairo hands it to the compositor: through
// 16 bits, then cut to 8.
inline uint32_t premultiplied(uint32_t channel, uint32_t alpha) {
    const double value = channel / 255.0 * (alpha / 255.0);
    return static_cast<uint32_t>(value * 65535.0 + 0.5) >> 8;
}

// Fills cells with a translucent colour over what lies beneath. On the
// frame's image (premultiplied ARGB) it blends whole pixels in place, which is
// what cairo's OVER gives for pixel-aligned rectangles at a fraction of the
// cost of a cairo fill per cell; on any other target it asks cairo.
class CellPainter {
public:
    // `area`: where drawing may go, in the context's coordinates.
    CellPainter(CDrawContext* context, const CRect& area) : context(context) {
        cairo_surface_t* surface = context->getSurface();
        if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
            cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
            return;
        cairo_surface_flush(surface);
        data = cairo_image_surface_get_data(surface);
        stride = cairo_image_surface_get_stride(surface);
        origin = context->getOffset();
        bounds = area;
        bounds.offset(origin.x, origin.y);
        bounds.bound(CRect(0, 0, cairo_image_surface_get_width(surface),
                           cairo_image_surface_get_height(surface)));
        target = surface;
    }
    ~CellPainter() {
        if (target && data && !bounds.isEmpty())
            cairo_surface_mark_dirty_rectangle(target, bounds.left, bounds.top, bounds.width(),
                                               bounds.height());
    }
    CellPainter(const CellPainter&) = delete;
    CellPainter& operator=(const CellPainter&) = delete;

    void fill(CRect cell, CColor colour, int32_t alpha) {
        colour.alpha = static_cast<uint8_t>(alpha);
        if (!data) {
            context->setFillColor(colour);
            context->drawRect(cell, kDrawFilled);
            return;
        }
        cell.offset(origin.x, origin.y);
        cell.bound(bounds);
        const auto a = static_cast<uint32_t>(alpha);
        const uint32_t keep = 255 - a;
        const uint32_t source = a << 24 | premultiplied(colour.red, a) << 16 |
                                premultiplied(colour.green, a) << 8 | premultiplied(colour.blue, a);
        for (CCoord y = cell.top; y < cell.bottom; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (CCoord x = cell.left; x < cell.right; ++x) row[x] = source + scaled(row[x], keep);
        }
    }

private:
    CDrawContext* context;
    cairo_surface_t* target = nullptr;
    unsigned char* data = nullptr;
    int stride = 0;
    CPoint origin;
    CRect bounds;
};

}  // namespace

void CKROBEyeCandy::draw(CDrawContext* context) {
    // No background of its own: the frame paints the panel beneath the
    // display before every redraw, so the translucent cells never pile up.
    // Only the cells inside the area being redrawn are painted.
    CRect area;
    context->getClipRect(area);
    area.bound(size);
    const CColor savedFill = context->getFillColor();
    {
        CellPainter painter(context, area);
        // Per row of the picture: its colour and where its left and right cells' alphas are.
        const struct {
            CColor colour;
            int32_t left, right;
        } rows[3] = {{kLevelColour, kInputLeft, kInputRight},
                     {kGainColour, kGainLeft, kGainRight},
                     {kLevelColour, kOutputLeft, kOutputRight}};
        for (int32_t row = 0; row < 3; ++row) {
            for (int32_t i = 0; i < kCells; ++i) {
                for (int32_t side = 0; side < 2; ++side) {
                    const CRect cell = cellRect(row, side, i);
                    if (!cell.rectOverlap(area)) continue;
                    const bool marker = row == 0 && i == thresholdCell;
                    const int32_t alpha =
                        marker ? kLevelCell : cells[side == 0 ? rows[row].left : rows[row].right][i];
                    painter.fill(cell, rows[row].colour, alpha);
                }
            }
        }
    }
    context->setFillColor(savedFill);
    setDirty(false);
}

bool CKROBEyeCandy::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKROBEyeCandy") == 0) || CKRVKnob::isTypeOf(name);
}
