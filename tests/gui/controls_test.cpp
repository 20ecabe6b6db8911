// Controls driven through an offscreen frame: gestures reach the listener and
// the editor (the host) in order.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/cbitmap.h"
#include "gui/cframe.h"
#include "gui/cknob.h"
#include "gui/cmovie_button.h"
#include "gui/cslider.h"
#include "gui/csplash_screen.h"
#include "tests/gui/fixture_resources.h"
#include "tests/gui/recorders.h"

namespace {

// Shared fixture for the control tests: one offscreen 200 × 200 frame whose editor and listener
// write into one call log, so each expected vector shows listener callbacks and editor gesture
// calls interleaved in the order they happened.
struct ControlFixture : ::testing::Test {
    RecordingEditor editor;
    // A reference to the editor's log, so tests can read and clear it directly; it and the
    // listener depend on `editor` being declared and built first.
    std::vector<std::string>& calls = editor.calls;
    RecordingListener listener{&editor.calls};
    // Views handed to the frame with addView are never deleted by the tests themselves; frame_test
    // shows that releasing the frame destroys them.
    CFrame* frame = new CFrame(CRect(0, 0, 200, 200), nullptr, &editor);
    ~ControlFixture() override { frame->forget(); }
    // Press and release at the same point with no move in between, so a control sees a plain
    // click.
    void click(CPoint p, int32_t buttons = kLButton) {
        frame->onMouseDown(p, buttons);
        frame->onMouseUp(p, buttons);
    }
    // Exactly one move event, so a control sees a single jump from `from` to `to` rather than a
    // series of steps.
    void drag(CPoint from, CPoint to, int32_t buttons = kLButton) {
        frame->onMouseDown(from, buttons);
        frame->onMouseMoved(to, buttons);
        frame->onMouseUp(to, buttons);
    }
};

TEST_F(ControlFixture, BounceAndCtrlClickDefault) {
    // A knob with tag 3 and no pictures; bounceValue pulls an out-of-range value back into the
    // range, so 1.7 becomes 1 and -0.2 becomes 0.
    auto* knob = new CKnob(CRect(0, 0, 40, 40), &listener, 3, nullptr, nullptr);
    frame->addView(knob);
    knob->setValue(1.7f);
    knob->bounceValue();
    EXPECT_EQ(knob->getValue(), 1.0f);
    knob->setValue(-0.2f);
    knob->bounceValue();
    EXPECT_EQ(knob->getValue(), 0.0f);

    knob->setDefaultValue(0.25f);
    // The logged "34" is the combined button word as passed. The recording listener lets the click
    // through by default, so the knob takes it as a jump to its default value.
    click(CPoint(20, 20), kLButton | kControl);
    EXPECT_EQ(knob->getValue(), 0.25f);
    // The listener sees the modified click first and lets it pass.
    const std::vector<std::string> expected = {"modifier 3 34", "begin 3", "value 3 0.25",
                                               "end 3"};
    // The values are logged with two decimals ("0.25"), and the jump to the default is framed by
    // begin and end like any other gesture.
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(knob->isTypeOf("CKnob") && knob->isTypeOf("CControl") && knob->isTypeOf("CView"));
    EXPECT_FALSE(knob->isTypeOf("CMovieButton"));
}

TEST(Control, NormalizedValueIsTheFractionOfTheRange) {
    struct Case {
        float min, max, value, normalized;
    };
    const Case cases[] = {{0, 1, 0.25f, 0.25f}, {-1, 1, 0, 0.5f},   {0, 200, 150, 0.75f},
                          {0, 10, 20, 1},        {0, 10, -5, 0},     {2, 2, 2, 0},
                          {10, 0, 2.5f, 0.75f},  {0, 1, NAN, 0}};
    CControl control(CRect(0, 0, 10, 10));
    for (const Case& c : cases) {
        control.setMin(c.min);
        control.setMax(c.max);
        control.setValue(c.value);
        EXPECT_FLOAT_EQ(control.getValueNormalized(), c.normalized) << c.value;
    }
    control.setMin(0);
    control.setMax(200);
    // The reverse mapping: 0.5 of 0..200 is 100, while 1.5 and -1 clamp to the ends, 200 and 0.
    for (auto [n, v] : {std::pair{0.5f, 100.0f}, {1.5f, 200.0f}, {-1.0f, 0.0f}}) {
        control.setValueNormalized(n);
        EXPECT_FLOAT_EQ(control.getValue(), v) << n;
    }
}

TEST_F(ControlFixture, MovieButtonTogglesWhileHeldInside) {
    // A 27 × 20 movie button with tag 15; pressing it toggles the value while the pointer stays
    // inside.
    auto* button = new CMovieButton(CRect(10, 10, 37, 30), &listener, 15, nullptr);
    frame->addView(button);
    CPoint inside(20, 20), outside(100, 100);
    // Trace: the press flips 0 to 1. Leaving the button returns it to the value it had at the
    // press, 0. Coming back flips it to 1 again, and the release keeps 1. Each change is reported
    // as it happens.
    frame->onMouseDown(inside, kLButton);
    EXPECT_EQ(button->getValue(), 1.0f);
    frame->onMouseMoved(outside, kLButton);
    EXPECT_EQ(button->getValue(), 0.0f) << "back to the value at the press";
    frame->onMouseMoved(inside, kLButton);
    frame->onMouseUp(inside, kLButton);
    EXPECT_EQ(button->getValue(), 1.0f);
    const std::vector<std::string> expected = {"begin 15", "value 15 1.00", "value 15 0.00",
                                               "value 15 1.00", "end 15"};
    EXPECT_EQ(calls, expected);

    // Cleared here so the size checks below count only the calls of the next gestures.
    calls.clear();
    button->setValue(0.3f);  // anything but 0 turns off
    click(inside);
    EXPECT_EQ(button->getValue(), 0.0f);

    calls.clear();
    // A non-zero answer makes the listener consume the modifier click. The button then starts no
    // gesture, and only the "modifier" entry is logged.
    listener.modifierAnswer = 1;
    click(inside, kLButton | kControl | kShift);
    EXPECT_EQ(button->getValue(), 0.0f) << "a consumed modifier click leaves the value";
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "modifier 15 50");
    // A right-button click adds nothing to the log, so the size stays at the single modifier
    // entry.
    click(inside, kRButton);
    EXPECT_EQ(calls.size(), 1u) << "other buttons do nothing";
}

// The knob follows editor.knobMode, which is read on each drag. In linear mode 200 px of vertical
// travel cover the whole range. The second linear drag starts from 0.5 and adds 5.0, which clamps
// to 1.
TEST_F(ControlFixture, KnobDragFollowsTheKnobMode) {
    auto* knob = new CKnob(CRect(0, 0, 40, 40), &listener, 4, nullptr, nullptr);
    frame->addView(knob);
    editor.knobMode = kLinearMode;
    knob->setValue(0.0f);
    drag(CPoint(20, 30), CPoint(20, -70));  // 100 px up: half of the 200 px range
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-5);
    drag(CPoint(20, 20), CPoint(20, 20 - 1000));
    EXPECT_EQ(knob->getValue(), 1.0f) << "clamped";

    editor.knobMode = kCircularMode;
    // In circular mode each press starts at the knob's centre (20,20). The value then follows the
    // pointer's angle around that centre: straight up is the middle of the sweep and the lower
    // left is its start.
    drag(CPoint(20, 20), CPoint(20, 0));  // straight up: the middle of the sweep
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-3);
    drag(CPoint(20, 20), CPoint(0, 40));  // lower left: the start
    EXPECT_NEAR(knob->getValue(), 0.0f, 1e-3);
}

TEST_F(ControlFixture, HorizontalSliderJumpsAndDrags) {
    // Installs a 9 × 9 picture as resource 1 for the slider handle; `res` must outlive the
    // slider's use of it within this test.
    fixtures::Resources res;
    res.addPicture(1, fixtures::solid(9, 9, 1, 1, 1));
    auto* handle = new CBitmap(1);
    // The 100 and 200 passed here are the handle's left-edge travel within the frame. The value is
    // (left - 100) / 100, so a handle at 150 reads 0.5 and one at 200 reads 1.
    auto* slider = new CHorizontalSlider(CRect(100, 50, 209, 59), &listener, 13, 100, 200,
                                         handle, nullptr);
    handle->forget();
    frame->addView(slider);
    click(CPoint(154, 55));  // track click centres the handle: left edge at 150
    EXPECT_NEAR(slider->getValue(), 0.5f, 1e-5);
    // The press at 152 lands on the handle (150..159), so the drag moves it. Going to 500 clamps
    // the handle at the right end, 200..209.
    drag(CPoint(152, 55), CPoint(500, 55));
    EXPECT_EQ(slider->getValue(), 1.0f);
    EXPECT_EQ(slider->handleRect(), CRect(200, 50, 209, 59));
    // A press at 204 lands on the handle at 200..209. Dragging to 0 clamps it at the left end and
    // the value to 0.
    drag(CPoint(204, 55), CPoint(0, 55));
    EXPECT_EQ(slider->getValue(), 0.0f);
    EXPECT_TRUE(slider->isTypeOf("CHorizontalSlider") && slider->isTypeOf("CSlider"));
}

TEST_F(ControlFixture, SplashScreenShowsModallyAndHidesWithoutAGesture) {
    // A 50 × 30 splash area with tag 17, whose picture rectangle covers the whole 200 × 200 frame.
    auto* splash = new CSplashScreen(CRect(150, 0, 200, 30), &listener, 17, nullptr,
                                     CRect(0, 0, 200, 200));
    frame->addView(splash);
    auto* button = new CMovieButton(CRect(10, 10, 37, 30), &listener, 1, nullptr);
    frame->addView(button);
    // Clicking the small area sets the value to 1 and makes the splash the frame's modal view. The
    // next click therefore goes to the splash, not to the button beneath it.
    click(CPoint(160, 10));
    EXPECT_EQ(splash->getValue(), 1.0f);
    EXPECT_EQ(frame->getModalView(), splash);
    click(CPoint(20, 20));  // the picture covers the button
    EXPECT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(splash->getValue(), 0.0f);
    EXPECT_EQ(frame->getModalView(), nullptr);
    // Only value changes are logged, with no begin or end around them.
    const std::vector<std::string> expected = {"value 17 1.00", "value 17 0.00"};
    EXPECT_EQ(calls, expected);
}

}  // namespace
