// CFontrastResource: glyph map parsing, string measuring and glyph drawing.
#include "widgets/cfontrast_resource.h"

#include "gui/cdraw_context.h"
#include "platform/resources.h"
#include "widgets/ckr_bitmap.h"

namespace {
// Little-endian: bytes 0x34, 0x12 give 0x1234.
uint16_t readU16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

CFontrastResource::CFontrastResource(int32_t fontId, int32_t yOffset)
    : bitmap(new CKRBitmap(CResourceDescription(fontId), 255)), yOffset(yOffset) {
    const platform::EmbeddedResource* map = platform::findResource("FONTRAST_MAP", fontId);
    // A missing or too short map leaves glyphs null, so every later lookup answers an empty glyph.
    if (!map || map->size < kHeaderSize) return;
    const int32_t count = readU16(map->data + 10);
    // A map that claims more records than fit, or than the index holds, is refused whole.
    if (count > kMaxGlyphs || kHeaderSize + static_cast<size_t>(count) * kRecordSize > map->size)
        return;
    // Records are read in place from the resource data; none is copied.
    glyphs = map->data + kHeaderSize;
    glyphCount = count;
    for (int32_t i = 0; i < count; ++i) {
        const FontrastGlyph g = record(i);
        // A later record with the same key wins.
        index[static_cast<signed char>(g.code & 0xFF)] = static_cast<int16_t>(i);
        if (g.height > maxHeight) maxHeight = g.height;
    }
}

CFontrastResource::~CFontrastResource() { bitmap->forget(); }

FontrastGlyph CFontrastResource::record(int32_t i) const {
    FontrastGlyph g;
    // An index outside the map answers an all-zero glyph.
    if (!glyphs || i < 0 || i >= glyphCount) return g;
    const unsigned char* p = glyphs + static_cast<size_t>(i) * kRecordSize;
    g.code = readU16(p);
    g.reserved = readU16(p + 2);
    g.atlasX = readU16(p + 4);
    g.atlasY = readU16(p + 6);
    g.width = readU16(p + 8);
    g.height = readU16(p + 10);
    g.bearing = readU16(p + 12);
    g.advance = readU16(p + 14);
    return g;
}

FontrastGlyph CFontrastResource::getGlyph(char c) {
    // Without glyphs every character measures and draws as zero.
    if (!glyphs || glyphCount == 0) return FontrastGlyph();
    // An unknown character answers record 0; looking it up leaves the index as it is.
    const auto it = index.find(static_cast<signed char>(c));
    return record(it != index.end() ? it->second : 0);
}

int32_t CFontrastResource::getStringWidth(const std::string& text) {
    if (!glyphs) return 0;
    int32_t width = 0;
    for (char c : text) {
        const FontrastGlyph g = getGlyph(c);
        // A character is measured as advance minus bearing, while drawString moves the pen by the
        // whole advance: advance 8, bearing 1 measures 7.
        width += g.advance - g.bearing;
    }
    return width;
}

uint16_t CFontrastResource::getCharIndexAt(int32_t x, const std::string& text) {
    int32_t width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const FontrastGlyph g = getGlyph(text[i]);
        width += g.advance - g.bearing;
        // With widths 7 and 7 and x 10, the sum reaches 14 at index 1, which is returned.
        if (width > x) return static_cast<uint16_t>(i);
    }
    return static_cast<uint16_t>(text.size());
}

void CFontrastResource::drawString(CDrawContext* context, CPoint where, const std::string& text,
                                   int32_t alignment) {
    if (!context || !glyphs) return;
    int32_t pen = where.x;
    // Centred text moves the pen left by half the measured width, rounded toward zero.
    if (alignment == 1) pen -= getStringWidth(text) / 2;
    else if (alignment == 2) pen -= getStringWidth(text);
    for (char c : text) {
        const FontrastGlyph g = getGlyph(c);
        // Each glyph is placed bearing pixels left of the pen.
        const CCoord left = pen - g.bearing;
        const CRect dest(left, where.y, left + g.width, where.y + g.height);
        // yOffset shifts the source row in the atlas, not the destination.
        bitmap->draw(context, dest, CPoint(g.atlasX, g.atlasY + yOffset));
        pen += g.advance;
    }
}

void CFontrastResource::setAlpha(uint8_t alpha) { bitmap->setAlpha(alpha); }

uint8_t CFontrastResource::getAlpha() const { return bitmap->getAlpha(); }
