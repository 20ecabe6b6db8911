// The two bitmap fonts: glyph maps in the loader's format, every cell inside
// its atlas, every character the editor can show present.
#include <gtest/gtest.h>

#include <set>

#include "tests/resources/resource_files.h"

namespace {

using namespace restest;

// Every font picture must be exactly this size, and the cell checks below use these bounds.
constexpr int kAtlasWidth = 256;
constexpr int kAtlasHeight = 512;
constexpr int kMaxRecords = 127;  // the loader counts records in a signed byte

// One glyph record: eight little-endian u16 fields in file order, 16 bytes in all.
struct Record {
    uint16_t code, reserved, atlasX, atlasY, width, height, bearing, advance;
};

// Header layout: eight magic bytes and six u16 fields, 20 bytes, followed by the records.
struct Map {
    char magic[8];
    uint16_t version, count, reserved, lowest, highest, lineHeight;
    std::vector<Record> records;
};

// Reads a little-endian u16 with the low byte first, so bytes 0x34, 0x12 give 0x1234. The caller
// guarantees that at+1 is inside b.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Parses like the loader: a 20-byte header, then `count` records of 8 little-endian u16.
bool parse(const std::vector<uint8_t>& b, Map* map) {
    if (b.size() < 20) return false;
    for (int i = 0; i < 8; ++i) map->magic[i] = static_cast<char>(b[i]);
    map->version = le16(b, 8);
    map->count = le16(b, 10);
    map->reserved = le16(b, 12);
    map->lowest = le16(b, 14);
    map->highest = le16(b, 16);
    map->lineHeight = le16(b, 18);
    // Rejects more than 127 records, and any file too short for count records. For example, 96
    // records need 20 + 96 * 16 = 1556 bytes. Extra trailing bytes pass here and are caught by the
    // header test.
    if (map->count > kMaxRecords || b.size() < 20 + size_t{map->count} * 16) return false;
    for (size_t i = 0; i < map->count; ++i) {
        uint16_t f[8];
        // Field k of record i sits at byte 20 + 16i + 2k.
        for (int k = 0; k < 8; ++k) f[k] = le16(b, 20 + i * 16 + k * 2);
        map->records.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
    }
    return true;
}

// id selects both the glyph map and the atlas picture. glyphHeight is the expected line height and
// the height of every record.
struct FontCase {
    int id;
    int glyphHeight;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << "font " << c.id; }

class GlyphMapTest : public ::testing::TestWithParam<FontCase> {
protected:
    // Loads the map and atlas for the font. A failed ASSERT in SetUp skips the test body, so the
    // tests never see a half-parsed map.
    void SetUp() override {
        bytes = readBytes(mapPath(ORBISTO_RESOURCE_DIR, GetParam().id));
        ASSERT_FALSE(bytes.empty()) << "missing glyph map " << GetParam().id;
        ASSERT_TRUE(parse(bytes, &map));
        ASSERT_TRUE(loadPicture(dataPath(ORBISTO_RESOURCE_DIR, GetParam().id), &atlas));
    }
    std::vector<uint8_t> bytes;
    Map map{};
    Picture atlas;
};

TEST_P(GlyphMapTest, HeaderDescribesTheRecords) {
    EXPECT_EQ(std::string(map.magic, 8), "FONTRAST");
    EXPECT_EQ(map.version, 1);
    EXPECT_EQ(map.reserved, 1);
    EXPECT_EQ(map.lowest, 32);
    EXPECT_EQ(map.highest, 163);
    EXPECT_EQ(map.lineHeight, GetParam().glyphHeight);
    // count records of 16 bytes each after the 20-byte header must end the file exactly.
    EXPECT_EQ(bytes.size(), 20u + 16u * map.count) << "no bytes beyond the last record";
}

// Codes 32..126 plus 163 make 96 records, within the 127 limit. A multiset is used so that a
// duplicated code makes the comparison fail.
TEST_P(GlyphMapTest, EveryShownCharacterHasExactlyOneRecord) {
    std::multiset<int> codes;
    for (const Record& r : map.records) codes.insert(r.code);
    std::multiset<int> expected;
    for (int c = 32; c <= 126; ++c) expected.insert(c);
    expected.insert(163);
    EXPECT_EQ(codes, expected);
    // Unknown characters are drawn as the first record, so it must be the space.
    ASSERT_FALSE(map.records.empty());
    EXPECT_EQ(map.records[0].code, 32);
    EXPECT_EQ(map.records[0].width, 0);
}

// The bearing must be at most 3 and never exceed the width. Only the space may have zero width.
TEST_P(GlyphMapTest, RecordsHaveSaneMetrics) {
    for (const Record& r : map.records) {
        SCOPED_TRACE("code " + std::to_string(r.code));
        EXPECT_EQ(r.reserved, 0);
        EXPECT_EQ(r.height, GetParam().glyphHeight);
        EXPECT_GT(r.advance, 0);
        EXPECT_LE(r.bearing, 3) << "ink reaches far left of the pen";
        EXPECT_LE(r.bearing, r.width);
        if (r.code != 32) {
            EXPECT_GT(r.width, 0);
        }
    }
}

// owner holds -1 for an unclaimed pixel, -2 for a margin pixel, or the index of the record whose
// cell covers it. Cells must start at 1 and end at least one pixel before the far edge, which
// leaves a border row and column.
TEST_P(GlyphMapTest, CellsLieInsideTheAtlasOnePixelApart) {
    ASSERT_EQ(atlas.width, kAtlasWidth);
    ASSERT_EQ(atlas.height, kAtlasHeight);
    std::vector<int> owner(static_cast<size_t>(kAtlasWidth) * kAtlasHeight, -1);
    for (size_t i = 0; i < map.records.size(); ++i) {
        const Record& r = map.records[i];
        SCOPED_TRACE("code " + std::to_string(r.code));
        ASSERT_GE(r.atlasX, 1);
        ASSERT_GE(r.atlasY, 1);
        ASSERT_LE(r.atlasX + r.width, kAtlasWidth - 1);
        ASSERT_LE(r.atlasY + r.height, kAtlasHeight - 1);
        if (r.width == 0) continue;
        // Claim the cell and its one-pixel margin on the right and below: no
        // other cell may touch either.
        for (int y = r.atlasY; y <= r.atlasY + r.height; ++y) {
            for (int x = r.atlasX; x <= r.atlasX + r.width; ++x) {
                // A cell pixel may only take an unclaimed spot, so it also fails on another cell's
                // margin. A margin may be shared with another margin but not with a cell. For
                // example, a cell at x 1..5 has its margin at x 6, so the next cell can start at x
                // 7.
                int& o = owner[static_cast<size_t>(y) * kAtlasWidth + x];
                const bool margin = x == r.atlasX + r.width || y == r.atlasY + r.height;
                if (!margin) {
                    ASSERT_EQ(o, -1) << "cells overlap at " << x << "," << y;
                    o = static_cast<int>(i);
                } else if (o == -1) {
                    o = -2;
                } else {
                    ASSERT_LT(o, 0) << "no gap after the cell at " << x << "," << y;
                }
            }
        }
    }
    // Ink only inside cells, and some ink in every non-empty cell.
    std::vector<bool> inked(map.records.size(), false);
    // Any pixel with non-zero alpha must belong to a cell. Ink on a margin or on the border fails,
    // and each cell hit by ink is marked.
    for (int y = 0; y < kAtlasHeight; ++y) {
        for (int x = 0; x < kAtlasWidth; ++x) {
            const int o = owner[static_cast<size_t>(y) * kAtlasWidth + x];
            if (atlas.alpha(x, y) == 0) continue;
            ASSERT_GE(o, 0) << "ink outside every cell at " << x << "," << y;
            inked[static_cast<size_t>(o)] = true;
        }
    }
    for (size_t i = 0; i < map.records.size(); ++i) {
        if (map.records[i].width > 0) {
            EXPECT_TRUE(inked[i]) << "empty cell for code " << map.records[i].code;
        }
    }
}

// Glyphs carry their own colour: the label font is white for the red bands and menus.
TEST_P(GlyphMapTest, GlyphsAreOneColourWithCoverageAsAlpha) {
    // Only fully opaque pixels are compared, because partial coverage is carried in alpha. All of
    // them must share the RGB of the first one found. For font 20001 that colour must be white,
    // 0xFFFFFF.
    uint32_t colour = 0;
    bool first = true;
    for (int y = 0; y < kAtlasHeight; ++y) {
        for (int x = 0; x < kAtlasWidth; ++x) {
            if (atlas.alpha(x, y) != 255) continue;
            if (first) colour = atlas.rgb(x, y);
            first = false;
            ASSERT_EQ(atlas.rgb(x, y), colour) << "at " << x << "," << y;
        }
    }
    EXPECT_FALSE(first) << "no fully covered pixel at all";
    if (GetParam().id == 20001) {
        EXPECT_EQ(colour, 0xFFFFFFu);
    }
}

// Runs every test for both fonts. The generator names the instances "font20000" and "font20001".
INSTANTIATE_TEST_SUITE_P(Fonts, GlyphMapTest,
                         ::testing::Values(FontCase{20000, 40}, FontCase{20001, 18}),
                         [](const auto& info) { return "font" + std::to_string(info.param.id); });

}  // namespace
