// The fonts embedded in the plug-in: every glyph map loads whole and every
// record lies inside its atlas.
#include <gtest/gtest.h>

#include "platform/resources.h"
#include "widgets/cfontrast_resource.h"
#include "widgets/ckr_bitmap.h"

namespace {

// Each id is checked in turn. If either glyph map is not embedded, the rest of the test is skipped
// rather than failed.
TEST(ShippedFonts, MapsLoadAndRecordsLieInsideTheAtlas) {
    platform::setResourceTable(nullptr, 0);
    for (int32_t id : {20000, 20001}) {
        if (!platform::findResource("FONTRAST_MAP", id)) GTEST_SKIP() << "fonts not embedded yet";
        auto* font = new CFontrastResource(id, 0);
        ASSERT_TRUE(font->hasGlyphs()) << id;
        // 96 is the 95 printable codes from 32 to 126 plus code 163.
        EXPECT_EQ(font->getGlyphCount(), 96) << "codes 32 to 126 and 163";
        EXPECT_EQ(font->getMaxHeight(), id == 20000 ? 40 : 18);
        CKRBitmap* atlas = font->getBitmap();
        ASSERT_EQ(atlas->getWidth(), 256);
        ASSERT_EQ(atlas->getHeight(), 512);
        std::string all;
        for (int c = 32; c <= 126; ++c) all += static_cast<char>(c);
        all += static_cast<char>(163);
        for (char c : all) {
            const FontrastGlyph g = font->getGlyph(c);
            // The string holds code 163 as a char, which may be negative, so the cast back to
            // unsigned char makes it compare as 163 against the record's low byte.
            EXPECT_EQ(g.code & 0xFF, static_cast<unsigned char>(c)) << id << " " << int(c);
            // Right and bottom edges are exclusive, so a glyph that touches the atlas edge sums to
            // exactly 256 or 512 and still passes.
            EXPECT_LE(g.atlasX + g.width, 256) << int(c);
            EXPECT_LE(g.atlasY + g.height, 512) << int(c);
        }
        font->forget();
    }
}

}  // namespace
