// CHighlightFrame: the two tag look-ups, the outline over the highlighted
// control, and the knob mode it fixes.
#include <gtest/gtest.h>

#include "gui/cmovie_button.h"
#include "tests/widgets/widget_rig.h"
#include "widgets/ckr_text_display.h"

namespace {

// Paints its rectangle grey so an outline over it shows.
struct Grey : CControl {
    Grey(const CRect& r, int32_t tag) : CControl(r, nullptr, tag) {}
    void draw(CDrawContext* context) override {
        context->setFillColor(CColor{90, 90, 90, 255});
        context->drawRect(size, kDrawFilled);
        setDirty(false);
    }
};

// Both are pixels read back from the rig, alpha in the top byte: kGrey is the fill Grey paints
// (0x5A is 90), and kWhite is the outline colour the checks below expect by default.
constexpr uint32_t kGrey = 0xFF5A5A5Au, kWhite = 0xFFFFFFFFu;

struct HighlightFixture : ::testing::Test {
    rig::Rig r{120, 80};
    CHighlightFrame* frame = r.frame();
    Grey* three = new Grey(CRect(10, 10, 40, 30), 3);
    Grey* five = new Grey(CRect(60, 10, 90, 30), 5);
    // Both controls are added before the first redraw, so every test starts from grey rectangles
    // with nothing outlined.
    void SetUp() override {
        frame->addControl(three);
        frame->addControl(five);
        r.redraw();
    }
    // Whether the outline lies just inside `rect` (and nowhere beyond it).
    bool outlined(const CRect& rect) {
        // For r3 (10,10,40,30) this wants white at (10,10), (39,29) and (10,29), grey at (11,11),
        // so the outline is one pixel wide, and no white at (9,10) or (40,10).
        return r.pixel(rect.left, rect.top) == kWhite &&
               r.pixel(rect.right - 1, rect.bottom - 1) == kWhite &&
               r.pixel(rect.left, rect.bottom - 1) == kWhite &&
               r.pixel(rect.left + 1, rect.top + 1) == kGrey &&
               r.pixel(rect.left - 1, rect.top) != kWhite && r.pixel(rect.right, rect.top) != kWhite;
    }
};

TEST_F(HighlightFixture, FindsControlsAndViewsByTag) {
    EXPECT_EQ(frame->getControlByTag(3), three);
    EXPECT_EQ(frame->getControlByTag(42), nullptr);
    EXPECT_EQ(frame->getViewByTag(3), nullptr) << "the two look-ups are apart";
    // Same tag 3 as `three`: registering it replaces the earlier entry instead of keeping both.
    auto* again = new Grey(CRect(0, 40, 10, 50), 3);
    frame->addControl(again);
    EXPECT_EQ(frame->getControlByTag(3), again) << "the later registration wins";
    EXPECT_EQ(frame->getControlByTag(5), five);

    CKRTextDisplay* last = nullptr;
    // Four views share tag -1; each add succeeds and the look-up then yields the last one.
    for (int i = 0; i < 4; ++i) {
        last = new CKRTextDisplay(CRect(0, 60, 40, 80), r.font, "label", 0, 255);
        EXPECT_TRUE(frame->addTaggedView(last, -1));
    }
    EXPECT_EQ(frame->getViewByTag(-1), last);
    // A null view is refused, and a null control is accepted quietly, with neither leaving an
    // entry behind under tag 7.
    EXPECT_FALSE(frame->addTaggedView(nullptr, 7));
    frame->addControl(nullptr);
    EXPECT_EQ(frame->getViewByTag(7), nullptr);

    // Removing the view also drops it from the tag table, with no earlier view under -1 coming
    // back.
    frame->removeView(last);
    EXPECT_EQ(frame->getViewByTag(-1), nullptr) << "a view that left is not found any more";
    EXPECT_TRUE(frame->isTypeOf("CHighlightFrame") && frame->isTypeOf("CFrame"));
}

TEST_F(HighlightFixture, OutlinesOneControlAtATime) {
    const CRect r3 = three->getViewSize(), r5 = five->getViewSize();
    frame->highlightControl(5, true);
    r.redraw();
    EXPECT_TRUE(outlined(r5));
    EXPECT_FALSE(outlined(r3));
    frame->highlightControl(3, true);
    r.redraw();
    EXPECT_TRUE(outlined(r3));
    EXPECT_EQ(r.pixel(r5.left, r5.top), kGrey) << "the old outline is gone";
    EXPECT_EQ(frame->getHighlightedControl(), three);

    // An unknown tag clears the highlight instead of leaving the old one in place.
    frame->highlightControl(99, true);  // no such control
    r.redraw();
    EXPECT_EQ(frame->getHighlightedControl(), nullptr);
    EXPECT_EQ(r.pixel(r3.left, r3.top), kGrey);

    frame->highlightControl(3, true);
    // Passing false turns the highlight off whatever tag is given.
    frame->highlightControl(12345, false);  // off, whatever the tag
    r.redraw();
    EXPECT_EQ(r.pixel(r3.left, r3.top), kGrey);

    // The outline is drawn over the control whenever the control redraws.
    frame->setHighlightColor(0xFF0000FFu);  // red, packed as alpha-blue-green-red
    EXPECT_EQ(frame->getHighlightColor(), (CColor{255, 0, 0, 255}));
    frame->highlightControl(5, true);
    r.redraw();
    // Only `five` is invalidated, so the red outline seen afterwards must have been drawn again on
    // top of the control's own repaint.
    five->invalid();
    r.redraw();
    EXPECT_EQ(r.pixel(r5.left, r5.top), 0xFFFF0000u);
    // The rect starts as a sentinel so the call is seen to overwrite it with the highlighted
    // control's size.
    CRect rect(1, 2, 3, 4);
    frame->getHighlightRect(0, rect);
    EXPECT_EQ(rect, r5);

    // Removing the highlighted control clears both the highlight and its tag entry.
    frame->removeView(five);
    EXPECT_EQ(frame->getHighlightedControl(), nullptr);
    EXPECT_EQ(frame->getControlByTag(5), nullptr);
    rect = CRect(1, 2, 3, 4);
    frame->getHighlightRect(0, rect);
    EXPECT_EQ(rect, CRect(1, 2, 3, 4)) << "nothing highlighted: the rect is left alone";
}

TEST_F(HighlightFixture, KnobsDragLinearlyWhateverTheHostSet) {
    // The host's setting is stored and read back, but the frame still answers linear.
    r.editor->setKnobMode(kCircularMode);
    EXPECT_EQ(r.editor->getKnobMode(), kCircularMode);
    EXPECT_EQ(frame->getKnobMode(), kLinearMode);
    // Puts the editor back to linear before the fixture ends.
    r.editor->setKnobMode(kLinearMode);
}

TEST_F(HighlightFixture, ContainersRegisterUnderTheirControlsTags) {
    // A container holding tagged controls is found under each child's tag, and removing it drops
    // every one of those entries.
    auto* box = new CViewContainer(CRect(0, 40, 120, 80), frame);
    box->addView(new Grey(CRect(0, 0, 10, 10), 8));
    box->addView(new Grey(CRect(20, 0, 30, 10), 9));
    frame->addContainer(box);
    EXPECT_EQ(frame->getControlByTag(8), box);
    EXPECT_EQ(frame->getControlByTag(9), box);
    frame->removeView(box);
    EXPECT_EQ(frame->getControlByTag(8), nullptr);
}

}  // namespace
