// The count read-out and slider on their own: which clicks reset, dimming over
// a font other views share, and the slider's ends.
#include <gtest/gtest.h>

#include <vector>

#include "editor/ckrob_count_display.h"
#include "editor/ckrob_count_slider.h"
#include "tests/gui/fixture_resources.h"
#include "widgets/cfontrast_resource.h"
#include "widgets/ckr_bitmap.h"
#include "widgets/ckr_control_listener.h"

namespace {

using fixtures::pixel;

constexpr int32_t kFontId = 31000;

// Keeps the two listener callbacks apart: control changes only bump a counter, while tag/value
// reports are stored in order so a test can check exactly what was sent.
struct ResetRecorder : CKRControlListener {
    std::vector<std::pair<int32_t, float>> reports;
    int32_t controlChanges = 0;
    void valueChanged(CControl*) override { ++controlChanges; }
    void valueChanged(int32_t tag, float value) override { reports.emplace_back(tag, value); }
};

// Every character a solid white cell 6 × 10 at the atlas's top left.
struct CountFont {
    fixtures::Resources res;
    CFontrastResource* font;
    CountFont() {
        cairo_surface_t* atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
        fixtures::fillRect(atlas, 0, 0, 6, 10, 1, 1, 1);
        res.addPicture(kFontId, atlas);
        std::vector<fixtures::GlyphRecord> glyphs;
        for (char c : std::string("0123456789/ "))
            glyphs.push_back({static_cast<uint16_t>(c), 0, 0, 6, 10, 0, 7});
        res.add("FONTRAST_MAP", kFontId, fixtures::glyphMap(glyphs, 10));
        font = new CFontrastResource(kFontId, 0);
    }
    // The font is held by reference count and released with forget() here.
    ~CountFont() { font->forget(); }
};

TEST(CountDisplay, OnlyCtrlWithTheLeftButtonAsksForAReset) {
    CountFont font;
    ResetRecorder listener;
    CKROBCountDisplay display(CRect(0, 0, 60, 12), &listener, 19, font.font);
    struct Case {
        int32_t buttons;
        bool resets;
    };
    // Only Ctrl plus the left button with no other modifier should be handled; an added Shift or
    // Alt, or the right button, must give kMouseEventNotHandled and no report.
    const Case cases[] = {
        {kControl | kLButton, true},           {kLButton, false},
        {kRButton, false},                     {kControl | kRButton, false},
        {kControl | kShift | kLButton, false}, {kControl | kAlt | kLButton, false},
        {kShift | kLButton, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the size check counts only this click's reports.
        listener.reports.clear();
        CPoint where(5, 5);
        const CMouseEventResult result = display.onMouseDown(where, c.buttons);
        EXPECT_EQ(result, c.resets ? kMouseDownEventHandledButDontNeedMovedOrUpEvents
                                   : kMouseEventNotHandled)
            << c.buttons;
        ASSERT_EQ(listener.reports.size(), c.resets ? 1u : 0u) << c.buttons;
        if (c.resets) {
            // The reset is reported under the display's own tag, 19, with value 0.
            EXPECT_EQ(listener.reports[0], std::make_pair(19, 0.0f));
        }
    }
    EXPECT_EQ(display.getText(), "00/00") << "the read-out only asks; the editor resets";
}

TEST(CountDisplay, DimsItsDigitsAndLeavesTheSharedFontAsItWas) {
    CountFont font;
    ResetRecorder listener;
    CKROBCountDisplay display(CRect(0, 0, 60, 12), &listener, 19, font.font);
    // A second view drawn afterwards with the same font shows whether the display's alpha was left
    // set on that shared font.
    CKRTextDisplay label(CRect(0, 20, 60, 32), font.font, "7", 0, 255);
    display.setText("03/08");
    display.setAlpha(50);
    EXPECT_TRUE(display.isDirty());

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 40);
    CDrawContext* context = new CDrawContext(surface);
    display.draw(context);
    label.draw(context);
    // Drawing clears the dirty flag that setAlpha raised.
    EXPECT_FALSE(display.isDirty());
    EXPECT_EQ(font.font->getAlpha(), 255);
    // Alpha is the top byte of each ARGB32 pixel, hence the shift by 24.
    EXPECT_EQ(pixel(surface, 2, 5) >> 24, 50u) << "the read-out at alpha 50";
    EXPECT_EQ(pixel(surface, 2, 25) >> 24, 255u) << "the label after it at its own alpha";
    // Five characters, none cut off: the last cell starts at 4 × 7.
    EXPECT_EQ(pixel(surface, 30, 5) >> 24, 50u);

    display.setAlpha(255);
    display.draw(context);
    EXPECT_EQ(pixel(surface, 2, 5) >> 24, 255u);
    context->forget();
    cairo_surface_destroy(surface);
}

TEST(CountSlider, EndsGiveTheWholeRangeAndAlphaDimsBothPictures) {
    fixtures::Resources res;
    res.addPicture(10003, fixtures::solid(109, 9, 1, 1, 1));
    res.addPicture(10004, fixtures::solid(9, 9, 1, 0, 0));
    // The test drops its references with forget() right after construction; the slider still draws
    // both pictures later, so it holds references of its own.
    auto* handle = new CKRBitmap(10004, 255);
    auto* track = new CKRBitmap(10003, 255);
    ResetRecorder listener;
    // The handle's travel runs from x 309 to 409 inside a view 109 pixels wide; the track picture
    // is 109 × 9 and the handle 9 × 9.
    CKROBCountSlider slider(CRect(309, 228, 418, 247), &listener, 13, 309, 409, handle, track);
    handle->forget();
    track->forget();

    // Drags to 200 and 600 fall past either end and clamp to 0 and 1. The press lands 4 pixels
    // into the handle, so moving to 313 brings the handle back to the start of its travel, giving
    // 0 again after the drag to 1.
    for (auto [to, expected] : {std::pair{200, 0.0f}, std::pair{600, 1.0f}, std::pair{313, 0.0f}}) {
        // The press point follows the handle, which moves after each drag.
        CPoint down(slider.handleRect().left + 4, slider.handleRect().top + 4);
        slider.onMouseDown(down, kLButton);
        CPoint moved(to, 235);
        slider.onMouseMoved(moved, kLButton);
        slider.onMouseUp(moved, kLButton);
        EXPECT_EQ(slider.getValue(), expected) << "dragged to x " << to;
    }

    slider.setAlpha(50);
    EXPECT_TRUE(slider.isDirty());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 500, 349);
    CDrawContext* context = new CDrawContext(surface);
    slider.draw(context);
    // x 400 lies past the handle at value 0, so only the dimmed track shows there.
    EXPECT_EQ(pixel(surface, 400, 232) >> 24, 50u) << "track";
    // The handle at 50 over the track at 50: 50 + 50 × (1 − 50/255).
    EXPECT_NEAR(static_cast<double>(pixel(surface, 313, 232) >> 24), 90.0, 1.0) << "handle";
    // The context is released with forget() before the surface it draws into is destroyed.
    context->forget();
    cairo_surface_destroy(surface);
}

}  // namespace
