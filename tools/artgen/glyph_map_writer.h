// The "FONTRAST_MAP" glyph map of a bitmap font: header and 16-byte glyph records,
// all fields little-endian 16-bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct GlyphRecord {
    uint16_t code = 0;      // character code, Latin-1
    uint16_t reserved = 0;  // always 0
    uint16_t atlasX = 0;    // left edge of the cell in the atlas
    uint16_t atlasY = 0;    // top edge of the cell in the atlas
    uint16_t width = 0;     // cell width (0 for a glyph without ink)
    uint16_t height = 0;    // cell height, the font's glyph height
    uint16_t bearing = 0;   // the cell is drawn this far left of the pen
    uint16_t advance = 0;   // pen advance after the glyph
};

struct GlyphMap {
    uint16_t lineHeight = 0;
    std::vector<GlyphRecord> records;  // the first record is the space: unknown characters use it
};

// Header: magic "FONTRAST", version 1, record count, reserved 1, lowest code,
// highest code, line height; then the records in order.
std::vector<uint8_t> encodeGlyphMap(const GlyphMap& map);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace artgen
