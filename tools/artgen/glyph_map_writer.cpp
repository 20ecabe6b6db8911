// Encodes glyph maps in the little-endian layout the font loader reads.
#include "tools/artgen/glyph_map_writer.h"

#include <algorithm>
#include <cstdio>

namespace artgen {
namespace {

// Writes the low byte first, so 0x1234 becomes 0x34, 0x12.
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

// Writes the 8 magic bytes, then six 16-bit header fields (20 bytes in all), then 16 bytes per
// record in map order. The lowest and highest codes are taken from the records themselves, not
// from their order.
std::vector<uint8_t> encodeGlyphMap(const GlyphMap& map) {
    std::vector<uint8_t> out;
    out.reserve(20 + 16 * map.records.size());
    for (char c : std::string("FONTRAST")) out.push_back(static_cast<uint8_t>(c));
    uint16_t lowest = 0xFFFF, highest = 0;
    for (const GlyphRecord& g : map.records) {
        lowest = std::min(lowest, g.code);
        highest = std::max(highest, g.code);
    }
    // An empty map would otherwise write 0xFFFF as the lowest code; this way both codes are 0.
    if (map.records.empty()) lowest = 0;
    put16(out, 1);  // version
    put16(out, static_cast<uint16_t>(map.records.size()));
    put16(out, 1);  // reserved
    put16(out, lowest);
    put16(out, highest);
    put16(out, map.lineHeight);
    for (const GlyphRecord& g : map.records) {
        for (uint16_t v : {g.code, g.reserved, g.atlasX, g.atlasY, g.width, g.height, g.bearing,
                           g.advance}) {
            put16(out, v);
        }
    }
    return out;
}

// The fclose result is checked too, because buffered bytes can fail to reach the file only when it
// is closed.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + path;
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !ok) {
        *error = "cannot finish " + path;
        return false;
    }
    return true;
}

}  // namespace artgen
