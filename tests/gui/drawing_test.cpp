// Offscreen drawing: bitmaps (plain, keyed, blended, with source offsets) and shapes.
#include <gtest/gtest.h>

#include "gui/cbitmap.h"
#include "gui/cdraw_context.h"
#include "tests/gui/fixture_resources.h"

namespace {

using fixtures::Canvas;
using fixtures::pixel;

// Resource 2 starts like a PNG but is cut short, so decoding fails; resource 3 does not exist.
// Both bitmaps report a width of 0, and drawing them leaves the transparent canvas untouched
// (pixel 0).
TEST(Bitmap, DecodesEmbeddedPngAndToleratesMissingOrBrokenOnes) {
    fixtures::Resources res;
    res.addPicture(1, fixtures::solid(27, 40, 1, 0, 0));
    res.add("DATA", 2, {0x89, 'P', 'N', 'G', 1, 2, 3});
    CBitmap good(1), broken(2), missing(3);
    EXPECT_TRUE(good.isLoaded());
    EXPECT_EQ(good.getWidth(), 27);
    EXPECT_EQ(good.getHeight(), 40);
    for (CBitmap* b : {&broken, &missing}) {
        EXPECT_FALSE(b->isLoaded());
        EXPECT_EQ(b->getWidth(), 0);
        Canvas canvas;
        b->draw(canvas.context, CRect(0, 0, 10, 10));
        b->drawTransparent(canvas.context, CRect(0, 0, 10, 10));
        EXPECT_EQ(pixel(canvas.surface, 5, 5), 0u);
    }
}

TEST(Bitmap, DrawsFromSourceOffsetKeyedAndBlended) {
    fixtures::Resources res;
    // A 10 × 20 strip: red on top, green below, and a 5 × 10 magenta block in the top left corner
    // used as the transparency key.
    cairo_surface_t* strip = fixtures::solid(10, 20, 1, 0, 0);       // red above
    fixtures::fillRect(strip, 0, 10, 10, 10, 0, 1, 0);                // green below
    fixtures::fillRect(strip, 0, 0, 5, 10, 1, 0, 1);                  // magenta key, top left
    res.addPicture(7, strip);
    CBitmap bitmap(7);
    Canvas canvas;
    // A source offset of (0,10) copies the green lower half into the 10 × 10 destination. Pixel
    // (10,2) lies just right of that destination and stays clear.
    bitmap.draw(canvas.context, CRect(0, 0, 10, 10), CPoint(0, 10));
    EXPECT_EQ(pixel(canvas.surface, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(pixel(canvas.surface, 10, 2), 0u) << "the destination limits the copy";

    // Drawn at x 20..30 with the key: the magenta columns 20..25 are skipped, and the red part
    // from 25 on is copied.
    bitmap.drawTransparent(canvas.context, CRect(20, 0, 30, 10));
    EXPECT_EQ(pixel(canvas.surface, 21, 2), 0u) << "magenta is left out";
    EXPECT_EQ(pixel(canvas.surface, 27, 2), 0xFFFF0000u);
    bitmap.draw(canvas.context, CRect(20, 20, 30, 30));
    EXPECT_EQ(pixel(canvas.surface, 21, 22), 0xFFFF00FFu) << "plain draw keeps it";

    // Blending the green half at alpha 128: cairo stores premultiplied pixels, so both the alpha
    // byte and the green byte come out near 128.
    bitmap.drawAlphaBlend(canvas.context, CRect(0, 20, 10, 30), CPoint(0, 10), 128);
    const uint32_t half = pixel(canvas.surface, 5, 25);
    EXPECT_NEAR(static_cast<int>(half >> 24), 128, 1);
    EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), 128, 1);
}

TEST(DrawContext, RectanglesEllipsesPiesAndClip) {
    Canvas canvas;
    CDrawContext* c = canvas.context;
    c->setFrameColor(CColor{255, 0, 0, 255});
    c->setLineWidth(1);
    // A 1 px stroke around 0..10: pixels 0 and 9 are painted, 10 is not, and the inside stays
    // empty.
    c->drawRect(CRect(0, 0, 10, 10));
    EXPECT_EQ(pixel(canvas.surface, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(canvas.surface, 9, 9), 0xFFFF0000u) << "the line lies just inside";
    EXPECT_EQ(pixel(canvas.surface, 10, 10), 0u);
    EXPECT_EQ(pixel(canvas.surface, 5, 5), 0u) << "stroked only";

    c->setFillColor(CColor{0, 0, 255, 255});
    // The clip 20..25 × 20..40 cuts the filled 20..40 square to a 5 px strip: x 22 is blue, x 30
    // is not.
    c->setClipRect(CRect(20, 20, 25, 40));
    c->drawRect(CRect(20, 20, 40, 40), kDrawFilled);
    EXPECT_EQ(pixel(canvas.surface, 22, 30), 0xFF0000FFu);
    EXPECT_EQ(pixel(canvas.surface, 30, 30), 0u) << "outside the clip";
    c->resetClipRect();
    CRect clip;
    // Resetting the clip gives back the whole 40 × 40 canvas. getClipRect fills `clip` and returns
    // it for the comparison.
    EXPECT_EQ(c->getClipRect(clip), CRect(0, 0, 40, 40));

    c->setDrawMode(kAntialias);
    c->setFillColor(CColor{0, 255, 0, 255});
    // The ellipse inscribed in 20..40 × 0..20 covers its centre (30,10) but not the box corner
    // (20,0).
    c->drawEllipse(CRect(20, 0, 40, 20), kDrawFilled);
    EXPECT_EQ(pixel(canvas.surface, 30, 10), 0xFF00FF00u);
    EXPECT_EQ(pixel(canvas.surface, 20, 0), 0u) << "corner outside the ellipse";

    // A quarter pie from 3 to 12 o'clock fills the upper right only.
    c->setFillColor(CColor{255, 255, 0, 255});
    // The pie's centre is (10,30). Pixel (14,25) lies right of it and above it, inside the
    // quarter; pixel (5,35) lies in the lower left and stays clear.
    c->drawArc(CRect(0, 20, 20, 40), 0, 90, kDrawFilled);
    EXPECT_EQ(pixel(canvas.surface, 14, 25), 0xFFFFFF00u);
    EXPECT_EQ(pixel(canvas.surface, 5, 35), 0u);
}

}  // namespace
