// Renders a bitmap font: every glyph into one cell of a 256 x 512 atlas, plus its glyph map.
#pragma once

#include <cairo.h>
#include <string>

#include "tools/artgen/canvas.h"
#include "tools/artgen/glyph_map_writer.h"
#include "tools/artgen/png_writer.h"

namespace artgen {

struct FontSpec {
    cairo_font_face_t* face;
    double size;        // font size in pixels
    int glyphHeight;    // height of every cell
    int baseline;       // baseline row inside a cell
    Colour colour;      // glyphs carry their final colour; the alpha is the coverage
};

struct FontArt {
    RgbaImage atlas;
    GlyphMap map;
};

constexpr int kAtlasWidth = 256;
constexpr int kAtlasHeight = 512;

// Codes 32-126 and 163 (the pound sign in Latin-1), space first.
bool renderFont(const FontSpec& spec, FontArt* out, std::string* error);

}  // namespace artgen
