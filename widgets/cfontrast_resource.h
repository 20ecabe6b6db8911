// CFontrastResource: a shared bitmap font (atlas picture plus glyph map) that
// measures and draws strings.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "gui/cbase_object.h"
#include "gui/geometry.h"

class CDrawContext;
class CKRBitmap;

// One glyph of the map: where its cell lies in the atlas and how the pen moves.
struct FontrastGlyph {
    uint16_t code = 0;
    uint16_t reserved = 0;
    uint16_t atlasX = 0;
    uint16_t atlasY = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t bearing = 0;  // drawn this many pixels left of the pen
    uint16_t advance = 0;
};

class CFontrastResource : public CBaseObject {
public:
    static constexpr size_t kHeaderSize = 20;
    static constexpr size_t kRecordSize = 16;
    static constexpr int32_t kMaxGlyphs = 127;

    // Loads atlas "DATA" and map "FONTRAST_MAP" of `fontId`. A missing or malformed
    // map loads no glyphs; measuring and drawing then do nothing.
    CFontrastResource(int32_t fontId, int32_t yOffset);
    ~CFontrastResource() override;
    CFontrastResource(const CFontrastResource&) = delete;
    CFontrastResource& operator=(const CFontrastResource&) = delete;

    // Characters without a record answer the map's first record.
    virtual FontrastGlyph getGlyph(char c);
    virtual CKRBitmap* getBitmap() const { return bitmap; }
    virtual int32_t getMaxHeight() const { return maxHeight; }
    // `where` is the top-left of the line; alignment 0 left, 1 centred, 2 right of where.x.
    virtual void drawString(CDrawContext* context, CPoint where, const std::string& text,
                            int32_t alignment);
    virtual void setAlpha(uint8_t alpha);
    virtual uint8_t getAlpha() const;
    virtual int32_t getStringWidth(const std::string& text);
    // Index of the first character after which the width passes x; the length if none.
    virtual uint16_t getCharIndexAt(int32_t x, const std::string& text);

    bool hasGlyphs() const { return glyphs != nullptr; }
    int32_t getGlyphCount() const { return glyphCount; }
    // Distinct characters the map holds; looking up others never adds to them.
    size_t getIndexedCount() const { return index.size(); }

private:
    FontrastGlyph record(int32_t i) const;

    CKRBitmap* bitmap;
    const unsigned char* glyphs = nullptr;
    int32_t glyphCount = 0;
    std::map<signed char, int16_t> index;
    int32_t maxHeight = 0;
    int32_t yOffset;
};
