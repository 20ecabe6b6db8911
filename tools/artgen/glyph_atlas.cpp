// Glyph cells are measured from the rendered pixels themselves, so the cell,
// the bearing and the ink always agree; advances are the font's hinted ones.
#include "tools/artgen/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/artgen/font_set.h"

namespace artgen {
namespace {

// Margin around the pen in each scratch picture, so ink to the left of the pen or above the cell
// top still lands on the picture; renderFont treats any ink above row kPad as not fitting the
// cell.
constexpr int kPad = 32;  // room around a glyph in the scratch picture

// Encodes one code as UTF-8 for cairo: a single byte below 0x80, otherwise a two-byte sequence,
// which covers every code renderFont asks for; 163 gives 0xC0|2 = 0xC2, then 0x80|35 = 0xA3.
std::string utf8Of(int code) {
    std::string s;
    if (code < 0x80) {
        s += static_cast<char>(code);
    } else {
        s += static_cast<char>(0xC0 | (code >> 6));
        s += static_cast<char>(0x80 | (code & 0x3F));
    }
    return s;
}

// Builds the scaled font at spec.size with an identity device matrix, using the font options that
// applyTextOptions puts on a context. The caller owns the result and must check
// cairo_scaled_font_status before use, as renderFont does.
cairo_scaled_font_t* makeScaledFont(const FontSpec& spec) {
    cairo_matrix_t fontMatrix, ctm;
    cairo_matrix_init_scale(&fontMatrix, spec.size, spec.size);
    cairo_matrix_init_identity(&ctm);
    // The 1x1 surface exists only so a cairo_t can carry the options that applyTextOptions sets.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(probe);
    applyTextOptions(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(cr, options);
    cairo_scaled_font_t* font = cairo_scaled_font_create(spec.face, &fontMatrix, &ctm, options);
    cairo_font_options_destroy(options);
    cairo_destroy(cr);
    cairo_surface_destroy(probe);
    return font;
}

// One glyph rendered as coverage on a scratch A8 picture with its pen at (kPad, kPad + baseline).
struct Scratch {
    int width, height;
    std::vector<uint8_t> coverage;
    // Row-major lookup; callers keep x in [0, width) and y in [0, height).
    uint8_t at(int x, int y) const { return coverage[static_cast<size_t>(y) * width + x]; }
};

// Maps the code to one glyph and fails if the conversion errors, yields more than one glyph, or
// yields glyph index 0. It then draws that glyph with its pen at (kPad, kPad + baseline) on a
// fresh A8 picture and copies the coverage out. The advance is the font's x_advance rounded to
// whole pixels, so 13.6 becomes 14.
bool renderGlyph(cairo_scaled_font_t* font, const FontSpec& spec, int code, Scratch* scratch,
                 int* advance, std::string* error) {
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    const std::string text = utf8Of(code);
    // Length -1 makes cairo read the text up to its terminating NUL.
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, text.c_str(), -1, &glyphs, &count, nullptr,
                                         nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
        count != 1 || glyphs[0].index == 0) {
        cairo_glyph_free(glyphs);
        *error = "the font has no glyph for code " + std::to_string(code);
        return false;
    }
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font, glyphs, 1, &extents);
    *advance = static_cast<int>(std::lround(extents.x_advance));

    // Three font sizes of width plus the margins; a 25 px font gives 75 + 64 = 139 columns, and a
    // 40-row cell gives 104 rows.
    scratch->width = static_cast<int>(spec.size * 3) + 2 * kPad;
    scratch->height = spec.glyphHeight + 2 * kPad;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_A8, scratch->width, scratch->height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_scaled_font(cr, font);
    glyphs[0].x = kPad;
    glyphs[0].y = kPad + spec.baseline;
    cairo_show_glyphs(cr, glyphs, 1);
    cairo_glyph_free(glyphs);
    cairo_destroy(cr);
    // Pending drawing must be flushed before the pixel data is read directly.
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The A8 stride can exceed the width, so rows are copied one pixel at a time to drop the row
    // padding.
    scratch->coverage.assign(static_cast<size_t>(scratch->width) * scratch->height, 0);
    for (int y = 0; y < scratch->height; ++y) {
        for (int x = 0; x < scratch->width; ++x) {
            scratch->coverage[static_cast<size_t>(y) * scratch->width + x] =
                data[static_cast<size_t>(y) * stride + x];
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

}  // namespace

// Renders codes 32-126 and then 163, in that order. Each glyph's ink bounding box sets its cell's
// left edge and width, while its height is always the full glyph height. Cells are packed left to
// right with one free pixel between them and wrap to a new row of glyphHeight + 1. Finally the
// coverage atlas is expanded to RGBA in the spec colour. On failure, out->map may hold the records
// placed so far and out->atlas is left as it was.
bool renderFont(const FontSpec& spec, FontArt* out, std::string* error) {
    std::vector<int> codes;
    for (int c = 32; c <= 126; ++c) codes.push_back(c);
    codes.push_back(163);

    std::vector<uint8_t> atlas(static_cast<size_t>(kAtlasWidth) * kAtlasHeight, 0);
    cairo_scaled_font_t* font = makeScaledFont(spec);
    // Clears any records from an earlier call so that the map lists only this font.
    out->map = GlyphMap{};
    out->map.lineHeight = static_cast<uint16_t>(spec.glyphHeight);
    int penX = 1, penY = 1;  // packing cursor: one free pixel around every cell
    bool ok = cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS;
    if (!ok) *error = "cannot scale the font";

    for (size_t i = 0; ok && i < codes.size(); ++i) {
        Scratch scratch;
        int advance = 0;
        if (!(ok = renderGlyph(font, spec, codes[i], &scratch, &advance, error))) break;
        // The bounds start empty; right and bottom are exclusive, so inkRight stays -1 when no
        // pixel is covered.
        int inkLeft = scratch.width, inkRight = -1, inkTop = scratch.height, inkBottom = -1;
        for (int y = 0; y < scratch.height; ++y) {
            for (int x = 0; x < scratch.width; ++x) {
                if (scratch.at(x, y) == 0) continue;
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x + 1);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y + 1);
            }
        }
        // A glyph without ink, such as the space, still gets a record, with width 0 and bearing 0.
        const bool hasInk = inkRight > 0;
        // The cell spans scratch rows kPad to kPad + glyphHeight; ink outside them would be cut
        // off in the atlas, so the whole font fails.
        if (hasInk && (inkTop < kPad || inkBottom > kPad + spec.glyphHeight)) {
            *error = "glyph " + std::to_string(codes[i]) + " does not fit its cell height";
            ok = false;
            break;
        }
        // The cell starts at the pen or, for ink reaching left of it, at the ink.
        const int cellLeft = hasInk ? std::min(kPad, inkLeft) : kPad;
        // The pen is at x 32, so ink from x 30 to 45 gives cellLeft 30, width 15 and bearing 2.
        const int width = hasInk ? inkRight - cellLeft : 0;
        // The cell's right edge must leave one free column before the atlas edge; zero-width
        // glyphs never cause a wrap.
        if (width > 0 && penX + width > kAtlasWidth - 1) {
            penX = 1;
            penY += spec.glyphHeight + 1;
        }
        // This runs for every glyph after any wrap, so the last row also keeps a free bottom
        // pixel; 40-row cells start rows at 1, 42, 83 and so on.
        if (penY + spec.glyphHeight > kAtlasHeight - 1) {
            *error = "the glyphs do not fit the atlas";
            ok = false;
            break;
        }
        GlyphRecord record;
        record.code = static_cast<uint16_t>(codes[i]);
        record.atlasX = static_cast<uint16_t>(penX);
        record.atlasY = static_cast<uint16_t>(penY);
        record.width = static_cast<uint16_t>(width);
        record.height = static_cast<uint16_t>(spec.glyphHeight);
        // The bearing is zero unless ink reaches left of the pen.
        record.bearing = static_cast<uint16_t>(kPad - cellLeft);
        record.advance = static_cast<uint16_t>(advance);
        out->map.records.push_back(record);
        // Rows are copied from scratch row kPad onward, so every cell keeps the baseline at
        // spec.baseline.
        for (int y = 0; y < spec.glyphHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                atlas[static_cast<size_t>(penY + y) * kAtlasWidth + penX + x] =
                    scratch.at(cellLeft + x, kPad + y);
            }
        }
        // Inkless glyphs take no atlas space; their record points at the current cursor.
        if (width > 0) penX += width + 1;
    }
    // The font is destroyed on both the success and the failure paths.
    cairo_scaled_font_destroy(font);
    if (!ok) return false;

    out->atlas.width = kAtlasWidth;
    out->atlas.height = kAtlasHeight;
    // Pixels without coverage stay transparent black.
    out->atlas.pixels.assign(atlas.size() * 4, 0);
    for (size_t p = 0; p < atlas.size(); ++p) {
        if (atlas[p] == 0) continue;
        uint8_t* px = &out->atlas.pixels[p * 4];
        // The colour is straight, not premultiplied: full colour at every inked pixel, with the
        // coverage only in the alpha.
        px[0] = static_cast<uint8_t>(spec.colour.r);
        px[1] = static_cast<uint8_t>(spec.colour.g);
        px[2] = static_cast<uint8_t>(spec.colour.b);
        px[3] = atlas[p];
    }
    return true;
}

}  // namespace artgen
