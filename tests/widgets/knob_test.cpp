// CKRVKnob: quantisation, clamping, active gating and the pie drawn at its angles.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/widgets/widget_rig.h"
#include "widgets/ckr_vknob.h"

namespace {

// Frame and fill colours used while active, then the pair used while inactive.
constexpr CColor kFrame{255, 255, 255, 255}, kFill{255, 0, 0, 255};
constexpr CColor kDimFrame{80, 80, 80, 255}, kDimFill{0, 0, 255, 255};

struct KnobTest : ::testing::Test {
    rig::Rig rig{120, 120};
    // The knob covers 10..110 inside a 120x120 frame, so its centre is (60, 60) and its radius 50;
    // its tag is 7.
    CKRVKnob* knob = new CKRVKnob(CRect(10, 10, 110, 110), rig.editor, 7, kFrame, kFill,
                                  kDimFrame, kDimFill);
    void SetUp() override { rig.frame()->addControl(knob); }
};

TEST_F(KnobTest, SetValueQuantisesToTheNearestStepHalvesUp) {
    struct Case {
        uint32_t steps;
        float in, stored;
    };
    // With 5 steps the stored values are multiples of 0.25: 0.375 lies exactly halfway and goes up
    // to 0.5, while 0.374 goes down to 0.25. With 0 or 1 steps nothing is quantised, and with 2
    // steps only 0 and 1 remain.
    const Case cases[] = {
        {5, 0.3f, 0.25f}, {5, 0.375f, 0.5f}, {5, 0.374f, 0.25f}, {5, 1.0f, 1.0f},
        {0, 0.3f, 0.3f},  {1, 0.3f, 0.3f},   {2, 0.49f, 0.0f},   {2, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        knob->setNumSteps(c.steps);
        knob->setValue(c.in);
        EXPECT_FLOAT_EQ(knob->getValue(), c.stored) << c.steps << " steps, " << c.in;
    }
    // setNumSteps returns the number of intervals, steps − 1, so 0 steps gives −1.
    EXPECT_EQ(knob->setNumSteps(5), 4);
    EXPECT_EQ(knob->setNumSteps(0), -1);
    knob->setNumSteps(1);
    knob->setValue(0.3f);
    // Changing the step count does not requantise the stored value.
    knob->setNumSteps(5);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.3f) << "changing the steps keeps the value";
}

TEST_F(KnobTest, BounceClampsThenQuantises) {
    knob->setNumSteps(5);
    for (auto [in, out] : {std::pair{1.2f, 1.0f}, {-0.1f, 0.0f}, {0.6f, 0.5f}}) {
        // With one step the raw input is stored, even out of range; bounceValue then clamps it to
        // 0..1 and quantises to 0.25, so 0.6 becomes 0.5.
        knob->setNumSteps(1);
        knob->setValue(in);
        knob->setNumSteps(5);
        knob->bounceValue();
        EXPECT_FLOAT_EQ(knob->getValue(), out) << in;
    }
}

TEST_F(KnobTest, InactiveKnobSwallowsClicksButFollowsTheWheel) {
    knob->setValue(0.5f);
    // The redraw clears the dirty flag, so the next check sees only what setActive does.
    rig.redraw();
    knob->setActive(true);
    EXPECT_FALSE(knob->isDirty()) << "no change, no redraw";
    knob->setActive(false);
    EXPECT_TRUE(knob->isDirty());
    EXPECT_EQ(knob->getFillColour(), kDimFill);

    // An inactive knob ignores the drag entirely and logs no begin or end.
    rig.drag(CPoint(60, 60), {CPoint(60, 0)});
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    EXPECT_TRUE(rig.log().empty()) << "no gesture at all";

    // The wheel still changes the value while the knob is inactive.
    rig.frame()->onWheel(CPoint(60, 60), 1.0f, 0);
    EXPECT_GT(knob->getValue(), 0.5f);

    knob->setActive(true);
    EXPECT_EQ(knob->getFillColour(), kFill);
    rig.log().clear();
    rig.drag(CPoint(60, 60), {CPoint(60, 20)});  // linear: 40 px of 200 up
    // In linear mode, 40 of 200 pixels is 0.2 of the range.
    EXPECT_NEAR(knob->getValue(), 0.71f, 0.01f);
    EXPECT_EQ(rig.logOf("begin").size(), 1u);
    EXPECT_EQ(rig.logOf("end").size(), 1u);
    EXPECT_EQ(rig.frame()->getKnobMode(), kLinearMode);
}

// Whether the pie covers the point at `degrees` (clockwise from three o'clock)
// at 80 % of the radius, read from the frame's image.
bool pieAt(rig::Rig& r, double degrees) {
    // Takes a point 40 pixels from the centre (60, 60), which is 80 % of the 50-pixel radius; y
    // grows downward, so positive angles turn clockwise.
    const double a = degrees * M_PI / 180.0;
    const int x = static_cast<int>(std::lround(60 + 40 * std::cos(a)));
    const int y = static_cast<int>(std::lround(60 + 40 * std::sin(a)));
    const uint32_t p = r.pixel(x, y);
    // A red byte over 200 with low green and blue picks out the red fill rather than the white
    // outline or the black background.
    return ((p >> 16) & 0xFF) > 200 && (p & 0xFFFF) < 0x3030;
}

TEST_F(KnobTest, DrawsThePieFrom129DegreesSweepingWithTheValue) {
    struct Case {
        float value;
        double lastInside, firstOutside;  // sweep ends at 129 + 270 v + 6
    };
    // For values 0, 0.5 and 1 the sweep ends at 135, 270 and 405 degrees, the last one wrapping
    // past 360.
    const Case cases[] = {{0.0f, 132, 140}, {0.5f, 265, 275}, {1.0f, 400, 410}};
    knob->setMin(0.0f);
    for (const Case& c : cases) {
        knob->setValue(c.value);
        knob->invalid();
        rig.redraw();
        EXPECT_FALSE(pieAt(rig, 124)) << c.value << ": nothing before the start";
        EXPECT_TRUE(pieAt(rig, 132)) << c.value;
        EXPECT_TRUE(pieAt(rig, c.lastInside)) << c.value;
        EXPECT_FALSE(pieAt(rig, c.firstOutside)) << c.value;
    }
    // The outline: white (over the red pie) on the circle, anti-aliased; the corners untouched.
    EXPECT_GT((rig.pixel(60, 10) >> 8) & 0xFF, 0x60u);
    EXPECT_GT((rig.pixel(109, 60) >> 8) & 0xFF, 0x60u);
    // The corner lies outside the circle and keeps the frame's opaque black.
    EXPECT_EQ(rig.pixel(11, 11), 0xFF000000u);

    // The context's colours and mode are as they were for the views drawn next.
    CDrawContext* context = rig.frame()->createDrawContext();
    context->setFillColor(kDimFill);
    context->setFrameColor(kDimFrame);
    // Drawing the knob must leave the draw mode, both colours and the line width of 1 as it found
    // them.
    knob->draw(context);
    EXPECT_EQ(context->getDrawMode(), kCopyMode);
    EXPECT_EQ(context->getFillColor(), kDimFill);
    EXPECT_EQ(context->getFrameColor(), kDimFrame);
    EXPECT_EQ(context->getLineWidth(), 1);
    context->forget();
}

TEST_F(KnobTest, CopiesCarryEveryField) {
    knob->setNumSteps(3);
    knob->setLineWidth(3, false);
    knob->setActive(false);
    CView* copy = knob->newCopy();
    auto* k = static_cast<CKRVKnob*>(copy);
    EXPECT_TRUE(copy->isTypeOf("CKRVKnob") && copy->isTypeOf("CKnob") && copy->isTypeOf("CControl"));
    // setNumSteps(3) is stored as 2 intervals, and because the copy is inactive it reports the dim
    // frame colour.
    EXPECT_EQ(k->getNumSteps(), 2);
    EXPECT_EQ(k->getLineWidth(), 3);
    EXPECT_FALSE(k->isActive());
    EXPECT_EQ(k->getFrameColour(), kDimFrame);
    copy->forget();
}

}  // namespace
