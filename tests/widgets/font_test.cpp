// Bitmap fonts: loading rules, measuring, alignment, bearings and text views.
#include <gtest/gtest.h>

#include "gui/cdraw_context.h"
#include "tests/gui/fixture_resources.h"
#include "widgets/cfontrast_resource.h"
#include "widgets/ckr_text_display.h"

namespace {

using fixtures::GlyphRecord;
using fixtures::pixel;

// Both the atlas picture and the glyph map are registered under this one id, and CFontrastResource
// is built from the same id, which is how the two are paired.
constexpr int32_t kFontId = 30000;
// Opaque ARGB values exactly as pixel() reads them back, so each drawn cell can be recognised by
// its colour.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// Cells: "1" red, "0" green, "j" blue, "a" "b" "c" white, "m" twice (the later one wins).
const std::vector<GlyphRecord> kRecords = {
    {32, 1, 1, 0, 40, 0, 7},    {49, 10, 1, 12, 40, 0, 16}, {48, 30, 1, 15, 40, 0, 16},
    {106, 50, 1, 7, 40, 1, 8},  {97, 60, 1, 8, 40, 0, 9},   {98, 70, 1, 8, 40, 0, 9},
    {99, 80, 1, 8, 40, 0, 9},   {109, 100, 1, 10, 40, 0, 10}, {109, 120, 1, 26, 40, 0, 27},
};

// Paints the cells the records point at onto a 256x512 atlas, so each drawn glyph shows up in its
// own colour; the space record has zero width and gets no cell.
void addAtlas(fixtures::Resources& res, int32_t id) {
    cairo_surface_t* atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 512);
    fixtures::fillRect(atlas, 10, 1, 12, 40, 1, 0, 0);
    fixtures::fillRect(atlas, 30, 1, 15, 40, 0, 1, 0);
    fixtures::fillRect(atlas, 50, 1, 7, 40, 0, 0, 1);
    // One 28-pixel white rectangle covers the three 8-wide cells of "a", "b" and "c" at x 60, 70
    // and 80.
    fixtures::fillRect(atlas, 60, 1, 28, 40, 1, 1, 1);
    // One rectangle spans both "m" cells, at 100 and 120, so either record would draw the same
    // colour.
    fixtures::fillRect(atlas, 100, 1, 46, 40, 1, 1, 0);
    res.addPicture(id, atlas);
}

// Each test gets fresh resources, a 200x60 target and a font loaded in SetUp; TearDown releases
// the font and the context with forget before destroying the surface the context draws into.
struct FontFixture : ::testing::Test {
    fixtures::Resources res;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 60);
    CDrawContext* context = new CDrawContext(surface);
    CFontrastResource* font = nullptr;
    void SetUp() override {
        addAtlas(res, kFontId);
        res.add("FONTRAST_MAP", kFontId, fixtures::glyphMap(kRecords, 40));
        // Built only after both the atlas and the map are registered; with no map the font loads
        // no glyphs, as the FontLoading test shows.
        font = new CFontrastResource(kFontId, 0);
    }
    void TearDown() override {
        font->forget();
        context->forget();
        cairo_surface_destroy(surface);
    }
    // A new cairo image surface starts with every byte zero, so any non-zero pixel means something
    // was drawn.
    bool blank() {
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (pixel(surface, x, y)) return false;
        return true;
    }
};

TEST_F(FontFixture, LoadsRecordsAndMeasures) {
    EXPECT_TRUE(font->hasGlyphs());
    EXPECT_EQ(font->getMaxHeight(), 40);
    EXPECT_EQ(font->getStringWidth(""), 0);
    // Two advances of 16 each.
    EXPECT_EQ(font->getStringWidth("10"), 32);
    // "j" has an advance of 8 and a 1-pixel bearing, so 8 − 1 = 7.
    EXPECT_EQ(font->getStringWidth("j"), 7) << "measuring takes the bearing off";
    EXPECT_EQ(font->getGlyph('m').advance, 27) << "a repeated code keeps the later record";
    // Nine records with code 109 given twice leave 8 distinct codes.
    EXPECT_EQ(font->getIndexedCount(), 8u);
    EXPECT_EQ(font->getGlyph('\t').code, 32) << "unknown characters are spaces";
    // Each tab falls back to the space record with advance 7, so 2 × 7 = 14.
    EXPECT_EQ(font->getStringWidth("\t\t"), 14);
    // Control and high-bit bytes that have no record; drawing them must fall back to the space
    // record rather than add entries.
    font->drawString(context, CPoint(0, 0), "\x01\x7f\xa9", 0);
    EXPECT_EQ(font->getIndexedCount(), 8u) << "looking up or drawing never grows the map";
    // Each of "a", "b", "c" advances 9, so an x below 9 is index 0, 9 starts index 1, 27 is the
    // end of all three, and anything past the end or below zero clamps to 3 or 0.
    EXPECT_EQ(font->getCharIndexAt(-1, "abc"), 0);
    EXPECT_EQ(font->getCharIndexAt(8, "abc"), 0);
    EXPECT_EQ(font->getCharIndexAt(9, "abc"), 1);
    EXPECT_EQ(font->getCharIndexAt(27, "abc"), 3);
    EXPECT_EQ(font->getCharIndexAt(1000, "abc"), 3);
    EXPECT_EQ(font->getCharIndexAt(5, ""), 0);
}

TEST_F(FontFixture, DrawsAlignedWithBearings) {
    // An empty string and a lone tab, which draws the zero-width space cell, both leave the
    // surface untouched.
    font->drawString(context, CPoint(50, 0), "", 1);
    font->drawString(context, CPoint(50, 0), "\t", 0);
    EXPECT_TRUE(blank());

    font->drawString(context, CPoint(50, 0), "10", 1);  // centred: starts at 50 - 16
    // The red cell is 12 wide from 34, so it covers columns 34 to 45 and rows 0 to 39; the "0"
    // starts one advance of 16 later, at 50.
    EXPECT_EQ(pixel(surface, 33, 5), 0u);
    EXPECT_EQ(pixel(surface, 34, 5), kRed);
    EXPECT_EQ(pixel(surface, 45, 39), kRed);
    EXPECT_EQ(pixel(surface, 50, 5), kGreen);
    EXPECT_EQ(pixel(surface, 50, 40), 0u) << "glyph height is 40";

    font->drawString(context, CPoint(132, 0), "10", 2);  // right: starts at 100
    // Right alignment subtracts the whole width of 32 from 132, giving 100.
    EXPECT_EQ(pixel(surface, 99, 5), 0u);
    EXPECT_EQ(pixel(surface, 100, 5), kRed);
    EXPECT_EQ(pixel(surface, 130, 5), kGreen) << "the 15-pixel cell ends before the pen";
    EXPECT_EQ(pixel(surface, 131, 5), 0u);

    // With the pen at (150, 10), the first "j" starts at 149 because of its bearing, the second
    // starts 8 further on at 157, and the row above 10 stays empty.
    font->drawString(context, CPoint(150, 10), "jj", 0);
    EXPECT_EQ(pixel(surface, 148, 15), 0u);
    EXPECT_EQ(pixel(surface, 149, 15), kBlue) << "one pixel left of the pen";
    EXPECT_EQ(pixel(surface, 157, 15), kBlue) << "the pen advanced by 8";
    EXPECT_EQ(pixel(surface, 150, 9), 0u) << "drawn from the line's top";
}

TEST_F(FontFixture, AlphaLivesInTheSharedAtlas) {
    font->setAlpha(128);
    EXPECT_EQ(font->getAlpha(), 128);
    font->drawString(context, CPoint(0, 0), "1", 0);
    // Cairo image surfaces store premultiplied ARGB, so only the alpha byte is compared, and the
    // tolerance of 1 covers rounding.
    EXPECT_NEAR(static_cast<int>(pixel(surface, 5, 5) >> 24), 128, 1);
}

// The first three maps are malformed, and the extra pass with i equal to maps.size() registers no
// map at all; every case must load no glyphs, measure 0 and draw nothing.
TEST(FontLoading, MalformedOrMissingMapsLoadNoGlyphs) {
    std::vector<GlyphRecord> many(128, GlyphRecord{65, 0, 0, 4, 10, 0, 5});
    const std::vector<std::vector<unsigned char>> maps = {
        fixtures::glyphMap(many, 10),                     // more records than a map holds
        fixtures::glyphMap(kRecords, 40, 12),             // count runs past the data
        std::vector<unsigned char>(10, 0),                // shorter than the header
    };
    // The <= is deliberate: the last pass is the missing-map case.
    for (size_t i = 0; i <= maps.size(); ++i) {
        fixtures::Resources res;
        addAtlas(res, kFontId);
        if (i < maps.size()) res.add("FONTRAST_MAP", kFontId, maps[i]);
        auto* font = new CFontrastResource(kFontId, 0);
        EXPECT_FALSE(font->hasGlyphs()) << i;
        EXPECT_EQ(font->getMaxHeight(), 0);
        EXPECT_EQ(font->getStringWidth("10"), 0);
        EXPECT_EQ(font->getGlyph('1').width, 0);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 60);
        auto* context = new CDrawContext(s);
        font->drawString(context, CPoint(0, 0), "10", 0);
        EXPECT_EQ(pixel(s, 5, 5), 0u);
        context->forget();
        cairo_surface_destroy(s);
        font->forget();
    }
}

TEST(FontLoading, ExactlyFullMapLoads) {
    fixtures::Resources res;
    // A count of 127 records is accepted where 128 is refused; all of them have code 65, so the
    // last one, with advance 5, is the one kept.
    std::vector<GlyphRecord> records(127, GlyphRecord{65, 0, 0, 4, 10, 0, 5});
    res.add("FONTRAST_MAP", kFontId, fixtures::glyphMap(records, 10));
    auto* font = new CFontrastResource(kFontId, 0);
    EXPECT_TRUE(font->hasGlyphs());
    EXPECT_EQ(font->getStringWidth("A"), 5);
    font->forget();
}

// Built with alignment 0 and opacity 255; the display takes its own reference on the font, which
// is checked at the end.
TEST_F(FontFixture, CharacterDisplayText) {
    auto* display = new CKRTextDisplay(CRect(0, 0, 100, 40), font, "abc", 0, 255);
    display->setDirty(false);
    // Setting identical text leaves the cleared dirty flag alone.
    display->setText("abc");
    EXPECT_FALSE(display->isDirty()) << "same text, no redraw";
    EXPECT_EQ(display->getLength(), 3);
    // Writing at position 5, past the end of "abc", pads the gap with spaces; setText sets the
    // recorded length, while setTextAt here and clear below leave it as it was.
    display->setTextAt("xy", 5);
    EXPECT_EQ(display->getText(), "abc  xy");
    EXPECT_EQ(display->getLength(), 3);
    EXPECT_TRUE(display->isDirty());
    display->setTextAt("Z", 0);
    EXPECT_EQ(display->getText(), "Zbc  xy");
    // A negative position is ignored.
    display->setTextAt("q", -1);
    EXPECT_EQ(display->getText(), "Zbc  xy");
    // Null text is taken as empty and sets the recorded length to 0.
    display->setText(nullptr);
    EXPECT_EQ(display->getText(), "");
    EXPECT_EQ(display->getLength(), 0);
    display->setText("abc");
    display->clear();
    EXPECT_EQ(display->getText(), "");
    EXPECT_EQ(display->getLength(), 3);
    EXPECT_EQ(font->getNbReference(), 2);
    display->forget();
    EXPECT_EQ(font->getNbReference(), 1);
}

TEST_F(FontFixture, TextDisplayAlignsByTheRecordedLength) {
    auto* display = new CKRTextDisplay(CRect(0, 0, 100, 40), font, "10", 2, 255);
    // Alignment uses the recorded length: "10" is 32 wide, so drawing starts at 100 − 32 = 68, and
    // the third character runs past the box edge to x 114.
    display->setTextAt("0", 2);  // "100", recorded length still 2
    display->draw(context);
    EXPECT_EQ(pixel(surface, 67, 5), 0u);
    EXPECT_EQ(pixel(surface, 68, 5), kRed) << "right aligned by the width of \"10\"";
    EXPECT_EQ(pixel(surface, 84, 5), kGreen);
    EXPECT_EQ(pixel(surface, 100, 5), kGreen) << "the whole text is drawn";
    EXPECT_FALSE(display->isDirty());

    // Centred in 0..100, the text starts at 50 − 16 = 34.
    display->setAlignment(1);
    display->setText("10");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 60);
    auto* c2 = new CDrawContext(s);
    display->draw(c2);
    EXPECT_EQ(pixel(s, 34, 5), kRed);
    EXPECT_EQ(pixel(s, 33, 5), 0u);
    c2->forget();
    cairo_surface_destroy(s);

    // The display's opacity is passed on to the shared font, and any value below 255 marks the
    // view transparent.
    display->setAlpha(50);
    EXPECT_TRUE(display->getTransparency());
    EXPECT_EQ(font->getAlpha(), 50);
    display->setAlpha(255);
    EXPECT_FALSE(display->getTransparency());
    display->forget();

    // The opacity given to the constructor reaches the font as well.
    auto* faded = new CKRTextDisplay(CRect(0, 0, 10, 10), font, "", 0, 100);
    EXPECT_TRUE(faded->getTransparency());
    EXPECT_EQ(font->getAlpha(), 100);
    faded->forget();
}

}  // namespace
