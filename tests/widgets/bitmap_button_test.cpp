// CKRBitmap opacity and CKRMovieButton's on threshold, read back from pixels.
#include <gtest/gtest.h>

#include "gui/cdraw_context.h"
#include "tests/gui/fixture_resources.h"
#include "widgets/ckr_bitmap.h"
#include "widgets/ckr_movie_button.h"

namespace {

using fixtures::Canvas;
using fixtures::pixel;

// The picture is solid white, so under cairo's premultiplied ARGB both the alpha byte and the low
// colour byte equal the bitmap's alpha. This holds within 1 for rounding, whether drawn by draw at
// x 5 or by drawTransparent at x 25.
TEST(KRBitmap, DrawsWithItsOwnAlphaThroughBothDraws) {
    fixtures::Resources res;
    res.addPicture(10003, fixtures::solid(10, 10, 1, 1, 1));
    for (int alpha : {0, 128, 255}) {
        auto* bitmap = new CKRBitmap(10003, static_cast<uint8_t>(alpha));
        EXPECT_EQ(bitmap->getAlpha(), alpha);
        Canvas canvas;
        bitmap->draw(canvas.context, CRect(0, 0, 10, 10));
        bitmap->drawTransparent(canvas.context, CRect(20, 0, 30, 10));
        for (int x : {5, 25}) {
            const uint32_t p = pixel(canvas.surface, x, 5);
            EXPECT_NEAR(static_cast<int>(p >> 24), alpha, 1) << alpha << " at " << x;
            EXPECT_NEAR(static_cast<int>(p & 0xFF), alpha, 1);
        }
        bitmap->setAlpha(255);
        EXPECT_EQ(bitmap->getAlpha(), 255);
        // forget drops the reference taken by new.
        bitmap->forget();
    }
}

// A 27x40 strip holds two 20-row frames, red on top and green below, shown in a 27x20 button.
// Values above 0.5 show the green frame, and 0.5 or below shows the red. The value is clamped to
// 0..1, so 1.7 reads back as 1 and -3 as 0.
TEST(KRMovieButton, OnImageOnlyAboveOneHalfAndClamped) {
    fixtures::Resources res;
    cairo_surface_t* strip = fixtures::solid(27, 40, 1, 0, 0);  // off: red
    fixtures::fillRect(strip, 0, 20, 27, 20, 0, 1, 0);           // on: green
    res.addPicture(10001, strip);
    auto* bitmap = new CBitmap(10001);
    auto* button = new CKRMovieButton(CRect(5, 5, 32, 25), nullptr, 1, bitmap);
    // The button keeps drawing after this forget, so it holds its own reference to the strip.
    bitmap->forget();
    struct Case {
        float value;
        uint32_t color;
        float after;
    };
    const Case cases[] = {{0.0f, 0xFFFF0000u, 0.0f},  {0.5f, 0xFFFF0000u, 0.5f},
                          {0.51f, 0xFF00FF00u, 0.51f}, {1.7f, 0xFF00FF00u, 1.0f},
                          {-3.0f, 0xFFFF0000u, 0.0f}};
    for (const Case& c : cases) {
        Canvas canvas;
        button->setValue(c.value);
        EXPECT_TRUE(button->isDirty());
        button->draw(canvas.context);
        EXPECT_EQ(pixel(canvas.surface, 10, 10), c.color) << c.value;
        // y 26 lies below the button's bottom edge at 25, so drawing must stay inside its
        // rectangle.
        EXPECT_EQ(pixel(canvas.surface, 10, 26), 0u) << "only the button's rectangle";
        EXPECT_EQ(button->getValue(), c.after);
        EXPECT_FALSE(button->isDirty());
    }
    EXPECT_TRUE(button->isTypeOf("CKRMovieButton"));
    EXPECT_TRUE(button->isTypeOf("CMovieButton"));
    EXPECT_TRUE(button->isTypeOf("CControl"));
    // The copy keeps the class and the tag.
    CView* copy = button->newCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isTypeOf("CKRMovieButton"));
    EXPECT_EQ(static_cast<CKRMovieButton*>(copy)->getTag(), 1);
    copy->forget();
    button->forget();
}

}  // namespace
