// The numerical read-outs: formats and fixed-size texts, the drag rules, digit
// zones, the time control's large steps, free and synced modes, Ctrl+click
// defaults and per-control text opacity.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/widgets/widget_rig.h"
#include "widgets/ckr_numerical.h"
#include "widgets/ckr_numerical_lfo_control.h"

namespace {

using rig::Rig;

// Spans x 10..110 and y 20..60.
const CRect kPlace(10, 20, 110, 60);  // the text's top is 40: its line sits on the bottom

// Draws `control` once into the frame's image (so its text is current).
void drawOnce(Rig& r, CView* control) {
    // The read-out builds its text while drawing, so getText reflects a new value only after a
    // draw.
    CDrawContext* context = r.frame()->createDrawContext();
    control->draw(context);
    context->forget();
}

TEST(Numerical, FormatsTheValue) {
    Rig r;
    struct Case {
        int32_t digits, decimals, alignment;
        bool zeroPad;
        const char* suffix;
        float value;
        const char* format;
        const char* text;
    };
    // In these cases, left alignment (0) adds the "-" flag and zero padding adds the "0" flag.
    // Decimals give a width of digits plus one, with that precision. Integers are cut toward zero,
    // so −2.7 prints −2 and 7.9 prints 007. A value beyond the int range prints 2147483647, and
    // the suffix is appended.
    const Case cases[] = {
        {3, 0, 0, false, "", 5.0f, "%-3d", "5  "},
        {3, 0, 0, false, "", -2.7f, "%-3d", "-2 "},
        {3, 0, 2, true, "", 7.9f, "%03d", "007"},
        {3, 1, 2, false, "", 12.34f, "%4.1f", "12.3"},
        {2, 2, 1, false, " Hz", 1.5f, "%3.2f", "1.50 Hz"},
        {3, 0, 0, false, "%", 3e9f, "%-3d", "2147483647%"},
    };
    for (const Case& c : cases) {
        auto* n = new CKRNumerical(kPlace, r.editor, 1, r.font, c.digits, c.decimals, c.suffix,
                                   c.alignment, c.zeroPad);
        // Wide limits keep setValue from clamping the test values.
        n->setMax(1e10f);
        n->setMin(-1e10f);
        n->setValue(c.value);
        drawOnce(r, n);
        EXPECT_STREQ(n->getFormat(), c.format);
        EXPECT_STREQ(n->getText(), c.text) << c.format;
        n->forget();
    }
    auto* n = new CKRNumerical(kPlace, r.editor, 1, r.font, 3, 0, "", 2, false);
    // Right-aligned text is anchored at the box's right edge, x 110, on the line at y 40.
    EXPECT_EQ(n->getTextOrigin(), CPoint(110, 40)) << "right aligned: anchored at the right";
    n->forget();
}

TEST(Numerical, FixedSizeTextsAreCutAndOnlyNumberFormatsAccepted) {
    Rig r;
    const std::string longText(80, '7');
    auto* n = new CKRNumerical(kPlace, r.editor, 1, r.font, 3, 0, longText.c_str(), 0, false);
    // An 80-character suffix is cut to 10 characters, and setText below cuts its text to 49.
    EXPECT_EQ(std::strlen(n->getSuffix()), 10u);
    n->setSuffix(nullptr);
    EXPECT_STREQ(n->getSuffix(), "");
    n->setText(longText.c_str());
    EXPECT_EQ(std::strlen(n->getText()), 49u);

    struct Case {
        const char* format;
        const char* kept;
    };
    // Only a format with a single integer or float conversion and a modest width is taken. %s, two
    // conversions, %n, no conversion, widths of 999 and 123456789, and the empty string are all
    // refused, leaving the previous format in place. A literal %% beside the conversion is
    // allowed.
    const Case cases[] = {
        {"%5.1f", "%5.1f"},      {"%s", "%5.1f"},        {"%d%d", "%5.1f"},
        {"%n", "%5.1f"},         {"abc", "%5.1f"},       {"%999d", "%5.1f"},
        {"%-123456789d", "%5.1f"}, {"%+03i%%", "%+03i%%"}, {"", "%+03i%%"},
    };
    for (const Case& c : cases) {
        n->setFormat(c.format);
        EXPECT_STREQ(n->getFormat(), c.kept) << c.format;
    }
    n->setValue(4.0f);
    drawOnce(r, n);
    EXPECT_STREQ(n->getText(), "+04%") << "an accepted format prints its number";

    // The widest digits and decimals still build a format that fits.
    auto* wide = new CKRNumerical(kPlace, r.editor, 1, r.font, 500, 300, "", 0, true);
    EXPECT_STREQ(wide->getFormat(), "%-049.49f");
    wide->setValue(1.0f);
    drawOnce(r, wide);
    EXPECT_EQ(std::strlen(wide->getText()), 49u);
    wide->forget();

    // CKRNeuNumerical shows the effect's display text for its tag; here that text is 80 characters
    // long.
    r.effect->display[1] = longText;
    auto* neu = new CKRNeuNumerical(kPlace, r.editor, 1, r.font, 3, 0, "", 0, false);
    r.frame()->addControl(neu);
    drawOnce(r, neu);
    EXPECT_EQ(std::strlen(neu->getText()), 49u) << "the effect's text is cut too";
    n->forget();
}

TEST(Numerical, PlainDragMovesOnePercentPerPixelAndATenthOnTheDecimals) {
    Rig r;
    // Tag 4, 3 digits and 1 decimal, with a range of 0..100 once setMax runs.
    auto* n = new CKRNumerical(kPlace, r.editor, 4, r.font, 3, 1, "", 0, false);
    r.frame()->addControl(n);
    n->setMax(100.0f);
    n->setValue(50.0f);
    drawOnce(r, n);  // "50.0 ": digits 10 pixels, the point 4
    // Pressing 5 pixels into the text lands on the integer digits, giving a scale of 1, and 10
    // pixels up on a 0..100 range adds 10.
    r.drag(CPoint(15, 30), {CPoint(15, 20)});
    EXPECT_FLOAT_EQ(n->getValue(), 60.0f);
    EXPECT_FLOAT_EQ(n->getDragScale(), 1.0f);
    drawOnce(r, n);
    // An offset of 26 is past the digits and the point (10 + 10 + 4 = 24), so it lands on the
    // decimal: the scale becomes 0.1, and 10 pixels left subtract 1.
    r.drag(CPoint(36, 30), {CPoint(26, 30)});  // on the decimal, 10 pixels left
    EXPECT_FLOAT_EQ(n->getDragScale(), 0.1f);
    EXPECT_FLOAT_EQ(n->getValue(), 59.0f);
    const std::vector<std::string> expected = {"begin 4", "value 4 60", "end 4",
                                               "begin 4", "value 4 59", "end 4"};
    EXPECT_EQ(r.logOf("begin") .size(), 2u);
    std::vector<std::string> gestures;
    // Host calls are filtered out so that only the control's own gesture log is compared.
    for (const std::string& l : r.log())
        if (l.rfind("host", 0) != 0) gestures.push_back(l);
    EXPECT_EQ(gestures, expected);
}

struct NeuFixture : ::testing::Test {
    Rig r;
    // Tag 2 on a range of 0..200 with default 100, showing "100" from the effect; SetUp clears the
    // log so each test sees only its own events.
    CKRNeuNumerical* neu = new CKRNeuNumerical(kPlace, r.editor, 2, r.font, 3, 0, "", 0, false);
    void SetUp() override {
        r.frame()->addControl(neu);
        neu->setMax(200.0f);
        neu->setDefaultValue(100.0f);
        neu->setValue(100.0f);
        r.effect->display[2] = "100";
        drawOnce(r, neu);
        r.log().clear();
    }
};

TEST_F(NeuFixture, FivePixelsMakeOneStepOnTheDominantAxis) {
    struct Case {
        std::vector<CPoint> path;  // relative to the press at (35, 40): the last digit
        float value;
        size_t reports;
    };
    // Pressing at x 35 is 25 pixels into "100", on the last digit, so each step is 1. Right and up
    // add, left and down subtract, and the larger of the two offsets decides: (3, −3) stays under
    // the threshold, and (6, 5) counts as right. A single move of 5, 15 or 25 pixels gives 1, 2 or
    // 3 steps, while three 5-pixel moves give 3 steps and 3 reports; moving back to the press
    // point reports again.
    const Case cases[] = {
        {{{0, -4}}, 100, 0},
        {{{0, -4}, {0, -5}}, 101, 1},
        {{{0, -15}}, 102, 1},
        {{{0, -5}, {0, -10}, {0, -15}}, 103, 3},
        {{{0, 5}}, 99, 1},
        {{{0, 4}}, 100, 0},
        {{{0, 25}}, 97, 1},
        {{{3, -3}}, 100, 0},
        {{{5, -5}}, 101, 1},
        {{{6, 5}}, 101, 1},
        {{{-6, 5}}, 99, 1},
        {{{0, -5}, {0, 0}}, 100, 2},
    };
    for (const Case& c : cases) {
        neu->setValue(100.0f);
        r.log().clear();
        std::vector<CPoint> path;
        for (const CPoint& p : c.path) path.push_back(CPoint(35 + p.x, 40 + p.y));
        r.drag(CPoint(35, 40), path);
        EXPECT_FLOAT_EQ(neu->getValue(), c.value) << c.path.size() << " moves, first "
                                                  << c.path[0].x << "," << c.path[0].y;
        EXPECT_EQ(r.logOf("value").size(), c.reports) << c.value;
        // Each drag brackets its edits in one host begin and one host end, even when nothing
        // changed.
        EXPECT_EQ(r.logOf("host begin").size(), 1u);
        EXPECT_EQ(r.logOf("host end").size(), 1u);
    }
}

TEST_F(NeuFixture, AtTheMaximumFurtherMovesReportNothing) {
    // One step below the maximum, the first move reaches 200, and every further move, however far,
    // changes and reports nothing.
    neu->setValue(199.0f);
    r.drag(CPoint(35, 40), {CPoint(35, 35), CPoint(35, 25), CPoint(35, -100), CPoint(400, -300)});
    EXPECT_FLOAT_EQ(neu->getValue(), 200.0f);
    EXPECT_EQ(r.logOf("value"), std::vector<std::string>{"value 2 200"});
    // The host receives the normalised value, 200 / 200 = 1.
    EXPECT_EQ(r.logOf("host automate"), std::vector<std::string>{"host automate 2 1"});
}

TEST_F(NeuFixture, TheDigitGrabbedSetsTheStep) {
    struct Case {
        int32_t digits, decimals;
        const char* text;
        CCoord x;  // press offset from the left edge
        float step;
    };
    // With 10-pixel digits, a press picks the step of the digit under it. On "100", x 5, 15 and 25
    // give 100, 10 and 1, and x 35, past the text, gives 0.1. On "12.3", x 23 falls on the 4-pixel
    // point (20..24) and takes the decimal's 0.1. Empty text with 3 digits gives 100, and 0 digits
    // gives 0.1.
    const Case cases[] = {
        {3, 0, "100", 5, 100.0f},  {3, 0, "100", 15, 10.0f},  {3, 0, "100", 25, 1.0f},
        {3, 0, "100", 35, 0.1f},   {3, 1, "12.3", 5, 10.0f},  {3, 1, "12.3", 12, 1.0f},
        {3, 1, "12.3", 23, 0.1f},  {3, 0, "", 50, 100.0f},
        {0, 0, "1", 50, 0.1f},
    };
    for (const Case& c : cases) {
        auto* n = new CKRNeuNumerical(kPlace, r.editor, 5, r.font, c.digits, c.decimals, "", 0,
                                      false);
        r.frame()->addControl(n);
        n->setMax(1000.0f);
        r.effect->display[5] = c.text;
        drawOnce(r, n);
        // An empty path is a press and a release, which is enough to set the step.
        r.drag(CPoint(kPlace.left + c.x, 40), {});
        EXPECT_FLOAT_EQ(n->getStep(), c.step) << c.digits << " digits, " << c.text << " at " << c.x;
        // Removed so that the next case's control, on the same tag and in the same place, gets the
        // press.
        r.frame()->removeView(n);
    }
    // The LFO read-out: "20.00" in four zones.
    auto* lfo = new CKRNumericalLFOControl(kPlace, r.editor, 0, r.font, 0.01f, 20.0f);
    r.frame()->addControl(lfo);
    r.effect->display[0] = "20.00";
    drawOnce(r, lfo);
    // "2", "0", ".", "0", "0" occupy 0..10, 10..20, 20..24, 24..34 and 34..44.
    for (auto [x, step] : {std::pair{5, 10.0f}, {12, 1.0f}, {23, 0.1f}, {34, 0.01f}}) {
        r.drag(CPoint(kPlace.left + x, 40), {});
        EXPECT_FLOAT_EQ(lfo->getStep(), step) << x;
    }
}

TEST_F(NeuFixture, TimeControlStepsGrowAbove999) {
    auto* t = new CKRNumericalTimeControl(kPlace, r.editor, 10, r.font);
    r.frame()->addControl(t);
    t->setMax(1e6f);
    r.effect->display[10] = "150";
    drawOnce(r, t);
    // Pressing the last digit gives a step of 1 below 1000; above 999 the step grows tenfold per
    // decade, giving 10, 100 and 1000 in these cases.
    for (auto [value, step] : {std::pair{999.0f, 1.0f}, {1500.0f, 10.0f}, {15000.0f, 100.0f},
                              {150000.0f, 1000.0f}}) {
        t->setValue(value);
        r.drag(CPoint(kPlace.left + 25, 40), {});
        EXPECT_FLOAT_EQ(t->getStep(), step) << value;
    }
    t->setValue(1500.0f);
    // A 10-pixel move up at 1500 adds one step of 10.
    r.drag(CPoint(kPlace.left + 25, 40), {CPoint(kPlace.left + 25, 30)});
    EXPECT_FLOAT_EQ(t->getValue(), 1510.0f);
}

TEST_F(NeuFixture, CtrlClickResetsToTheDefaultAsOneGesture) {
    neu->setValue(30.0f);
    drawOnce(r, neu);
    // The press with Ctrl resets to the default and emits a complete gesture at once; the host
    // gets 100 / 200 = 0.5, and the move and release that follow add nothing.
    r.down(CPoint(35, 40), kLButton | kControl);
    r.move(CPoint(35, 0), kLButton | kControl);
    r.up(CPoint(35, 0), kLButton | kControl);
    EXPECT_FLOAT_EQ(neu->getValue(), 100.0f);
    const std::vector<std::string> expected = {"begin 2",     "host begin 2", "value 2 100",
                                               "host automate 2 0.5", "host end 2", "end 2"};
    EXPECT_EQ(r.log(), expected) << "no move or release reaches it afterwards";
}

TEST_F(NeuFixture, OtherButtonsAndModifierClicksLeaveItAlone) {
    // A right-button drag neither changes the value nor logs anything.
    r.drag(CPoint(35, 40), {CPoint(35, 0)}, kRButton);
    EXPECT_FLOAT_EQ(neu->getValue(), 100.0f);
    EXPECT_TRUE(r.log().empty());
}

TEST_F(NeuFixture, DrawsTheEffectsTextAtItsOwnOpacity) {
    r.effect->display[2] = "42";
    neu->setSuffix("%");
    // The opacity belongs to the control: it draws at 128 while the shared font, set to 255 here,
    // still reads 255 afterwards.
    neu->setAlpha(128);
    r.font->setAlpha(255);
    r.redraw();
    EXPECT_STREQ(neu->getText(), "42") << "the text is the effect's; the suffix is drawn after it";
    // Glyphs are white over the black frame: half opacity gives mid grey.
    for (int x : {12, 22, 32}) EXPECT_NEAR(static_cast<int>(r.pixel(x, 45) & 0xFF), 128, 2) << x;
    EXPECT_EQ(r.pixel(45, 45), 0xFF000000u) << "past the text";
    EXPECT_EQ(r.font->getAlpha(), 255) << "the shared font keeps its opacity";

    // A time control placed below the first, with tag 11; it draws the effect's "5" and then its
    // label "ms" directly after it.
    auto* t = new CKRNumericalTimeControl(CRect(10, 70, 110, 110), r.editor, 11, r.font);
    r.frame()->addControl(t);
    r.effect->display[11] = "5";
    r.effect->label[11] = "ms";
    r.redraw();
    EXPECT_EQ(r.pixel(12, 95), 0xFFFFFFFFu);
    EXPECT_EQ(r.pixel(22, 95), 0xFFFFFFFFu) << "the unit follows the text at once";
    EXPECT_EQ(r.pixel(28, 95), 0xFFFFFFFFu);
    // Past the text, at x 40, the frame stays black.
    EXPECT_EQ(r.pixel(40, 95), 0xFF000000u);
}

TEST(NumericalModes, EachModeRemembersItsValue) {
    Rig r;
    // LFO control with a free range of 0.01..20; the value starts at the free minimum.
    auto* lfo = new CKRNumericalLFOControl(kPlace, r.editor, 0, r.font, 0.01f, 20.0f);
    r.frame()->addControl(lfo);
    EXPECT_FLOAT_EQ(lfo->getMin(), 0.01f);
    EXPECT_FLOAT_EQ(lfo->getValue(), 0.01f);
    lfo->setValue(5.0f);
    // Sync mode 1 swaps the range to 0..18 and starts the synced value at 0 the first time; each
    // mode keeps its own last value when switched away.
    lfo->setSyncMode(1);
    EXPECT_FLOAT_EQ(lfo->getMax(), 18.0f);
    EXPECT_FLOAT_EQ(lfo->getValue(), 0.0f);
    lfo->setValue(7.0f);
    lfo->setSyncMode(0);
    EXPECT_FLOAT_EQ(lfo->getValue(), 5.0f);
    EXPECT_FLOAT_EQ(lfo->getMax(), 20.0f);
    lfo->setValue(3.0f);
    EXPECT_FLOAT_EQ(lfo->getSavedSyncValue(), 7.0f) << "free values leave the synced one";
    lfo->setSyncMode(1);
    EXPECT_FLOAT_EQ(lfo->getValue(), 7.0f);
    // Selecting the mode that is already active changes nothing.
    lfo->setSyncMode(1);
    EXPECT_FLOAT_EQ(lfo->getValue(), 7.0f);

    // Synced, up moves to lower indices on the LFO and higher ones on the delay control.
    r.drag(CPoint(20, 40), {CPoint(20, 35), CPoint(20, 30)});
    EXPECT_FLOAT_EQ(lfo->getValue(), 5.0f);
    auto* delay = new CKRNumericalDelayControl(CRect(10, 70, 110, 110), r.editor, 12, r.font,
                                               1.0f, 2000.0f);
    r.frame()->addControl(delay);
    delay->setSyncMode(1);
    delay->setValue(4.0f);
    r.drag(CPoint(20, 90), {CPoint(20, 85), CPoint(20, 80)});
    EXPECT_FLOAT_EQ(delay->getValue(), 6.0f);
    // A long drag down clamps the delay's synced value at 0.
    r.drag(CPoint(20, 90), {CPoint(20, 500)});
    EXPECT_FLOAT_EQ(delay->getValue(), 0.0f);
    // Its free value was never set, so leaving sync starts it at the free minimum of 1.
    delay->setSyncMode(0);
    EXPECT_FLOAT_EQ(delay->getValue(), 1.0f) << "the free value starts at the free minimum";
}

TEST(NumericalFamily, TypesAndCopies) {
    Rig r;
    // forget is the deleter, so the view is released when the test ends.
    std::unique_ptr<CView, void (*)(CView*)> lfo(
        new CKRNumericalLFOControl(kPlace, r.editor, 0, r.font, 0.01f, 20.0f),
        [](CView* v) { v->forget(); });
    // The LFO control also answers to each of its base classes, down to CView.
    for (const char* name : {"CKRNumericalLFOControl", "CKRNumericalDelayControl",
                             "CKRNumericalTimeControl", "CKRNeuNumerical", "CKRNumerical",
                             "CControl", "CView"})
        EXPECT_TRUE(lfo->isTypeOf(name)) << name;
    EXPECT_FALSE(lfo->isTypeOf("CKRVKnob"));
    const int32_t before = r.font->getNbReference();
    // The copy takes its own font reference, which its forget releases again.
    CView* copy = lfo->newCopy();
    EXPECT_EQ(r.font->getNbReference(), before + 1);
    auto* c = static_cast<CKRNumericalLFOControl*>(copy);
    EXPECT_TRUE(copy->isTypeOf("CKRNumericalLFOControl"));
    // 5 digits and 2 decimals rebuild "%-5.2f".
    EXPECT_EQ(c->getDigits(), 5);
    EXPECT_EQ(c->getDecimals(), 2);
    EXPECT_STREQ(c->getFormat(), "%-5.2f") << "rebuilt from the copied fields";
    copy->forget();
    EXPECT_EQ(r.font->getNbReference(), before);
}

}  // namespace
