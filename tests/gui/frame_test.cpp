// Offscreen frame: dirty-only redrawing over the background, hidden views, mouse routing, timers.
#include <gtest/gtest.h>

#include <thread>

#include "gui/cbitmap.h"
#include "gui/cdraw_context.h"
#include "gui/cframe.h"
#include "gui/cvstgui_timer.h"
#include "platform/clock.h"
#include "tests/gui/fixture_resources.h"
#include "tests/gui/recorders.h"

namespace {

using fixtures::pixel;

// Paints its rectangle in one colour and counts its draws.
struct Patch : CView {
    // The colour this patch fills its whole rectangle with.
    CColor color;
    // Counts every call to draw, so tests can see which views an idle pass repainted.
    int draws = 0;
    // An optional counter that the destructor increments, so a test can see when the frame
    // destroys a view it owns.
    int* destroyed;
    Patch(const CRect& r, CColor c, int* destroyed = nullptr)
        : CView(r), color(c), destroyed(destroyed) {}
    ~Patch() override {
        if (destroyed) ++*destroyed;
    }
    void draw(CDrawContext* context) override {
        ++draws;
        context->setFillColor(color);
        context->drawRect(size, kDrawFilled);
        // Clearing the dirty flag lets the next idle skip this view unless something invalidates
        // it again.
        setDirty(false);
    }
};

// Sets up a 60 × 40 frame whose background is a blue 60 × 40 picture, so any spot not covered by a
// view reads 0xFF0000FF.
struct FrameFixture : ::testing::Test {
    fixtures::Resources res;
    RecordingEditor editor;
    CFrame* frame = nullptr;
    void SetUp() override {
        res.addPicture(100, fixtures::solid(60, 40, 0, 0, 1));  // blue panel
        frame = new CFrame(CRect(0, 0, 60, 40), nullptr, &editor);
        auto* background = new CBitmap(100);
        frame->setBackground(background);
        // The local reference is dropped once the frame has the background.
        background->forget();
    }
    void TearDown() override {
        // This is null when a test has already released the frame itself.
        if (frame) frame->forget();
    }
    // The frame's offscreen surface, which is what pixel() reads.
    cairo_surface_t* image() const { return frame->getImage(); }
};

TEST_F(FrameFixture, RedrawsOnlyDirtyViewsAndRestoresTheBackground) {
    // Red at x 0..10 and green at x 20..30, which leaves the blue background visible at (15,5).
    auto* a = new Patch(CRect(0, 0, 10, 10), CColor{255, 0, 0, 255});
    auto* b = new Patch(CRect(20, 0, 30, 10), CColor{0, 255, 0, 255});
    ASSERT_TRUE(frame->isValid());
    frame->addView(a);
    frame->addView(b);
    frame->idle();
    EXPECT_EQ(pixel(image(), 5, 5), 0xFFFF0000u);
    EXPECT_EQ(pixel(image(), 15, 5), 0xFF0000FFu);
    const int aDraws = a->draws, bDraws = b->draws;

    frame->idle();
    EXPECT_EQ(a->draws, aDraws) << "nothing changed, nothing drawn";
    b->invalid();
    frame->idle();
    EXPECT_EQ(a->draws, aDraws);
    EXPECT_EQ(b->draws, bDraws + 1);

    b->setVisible(false);
    frame->idle();
    EXPECT_EQ(pixel(image(), 25, 5), 0xFF0000FFu) << "background back under the hidden view";
}

// Drawn while hidden, in a look of its own; takes a click only when visible.
struct HiddenLook : Patch {
    int clicks = 0;
    using Patch::Patch;
    // Asks the frame to keep drawing this view while it is hidden; while hidden it paints grey
    // (128,128,128), read back as 0xFF808080.
    bool isDrawnWhenHidden() const override { return true; }
    void draw(CDrawContext* context) override {
        if (isVisible()) return Patch::draw(context);
        ++draws;
        context->setFillColor(CColor{128, 128, 128, 255});
        context->drawRect(size, kDrawFilled);
        setDirty(false);
    }
    // Answers that it needs no move or release events, so each press is counted once and the view
    // never holds the mouse.
    CMouseEventResult onMouseDown(CPoint&, const int32_t&) override {
        ++clicks;
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
};

TEST_F(FrameFixture, AHiddenViewMayKeepDrawingALookOfItsOwnButTakesNoMouse) {
    auto* view = new HiddenLook(CRect(0, 0, 10, 10), CColor{255, 0, 0, 255});
    frame->addView(view);
    frame->idle();
    CPoint p(5, 5);
    frame->onMouseDown(p, kLButton);
    EXPECT_EQ(view->clicks, 1);

    view->setVisible(false);
    frame->idle();
    EXPECT_EQ(pixel(image(), 5, 5), 0xFF808080u) << "its hidden look, not the background";
    // While hidden the view takes no press even though it is still drawn, so the count stays at 1.
    frame->onMouseDown(p, kLButton);
    EXPECT_EQ(view->clicks, 1);
    view->invalid();
    const int draws = view->draws;
    frame->idle();
    EXPECT_EQ(view->draws, draws + 1) << "redrawn when invalid while hidden";

    view->setVisible(true);
    frame->idle();
    EXPECT_EQ(pixel(image(), 5, 5), 0xFFFF0000u);
}

// Adding the same view twice fails. removeView destroys it at once (count 1), and releasing the
// frame destroys the other view (count 2). The pointer is set to null so TearDown does not release
// the frame again.
TEST_F(FrameFixture, RemovesAndDestroysItsViewsOnce) {
    int destroyed = 0;
    frame->addView(new Patch(CRect(0, 0, 5, 5), CColor{}, &destroyed));
    auto* kept = new Patch(CRect(0, 0, 5, 5), CColor{}, &destroyed);
    frame->addView(kept);
    EXPECT_FALSE(frame->addView(kept)) << "a view is added once";
    EXPECT_TRUE(frame->removeView(kept));
    EXPECT_EQ(destroyed, 1);
    frame->forget();
    frame = nullptr;
    EXPECT_EQ(destroyed, 2);
}

// Logs each mouse event under its name. A press answers with the result it was built with; moves
// and releases always answer handled.
struct Clicker : CView {
    std::vector<std::string>* calls;
    CMouseEventResult answer;
    const char* name;
    Clicker(const CRect& r, std::vector<std::string>* calls, CMouseEventResult answer,
            const char* name)
        : CView(r), calls(calls), answer(answer), name(name) {}
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override {
        calls->push_back(std::string(name) + " down " + std::to_string(where.x) + " " +
                         std::to_string(buttons));
        return answer;
    }
    CMouseEventResult onMouseMoved(CPoint&, const int32_t&) override {
        calls->push_back(std::string(name) + " moved");
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint&, const int32_t&) override {
        calls->push_back(std::string(name) + " up");
        return kMouseEventHandled;
    }
};

// Trace: "off" is on top but has its mouse disabled, so it is skipped. "over" is offered the press
// but answers not handled, so the press falls through to "under". Only "under" then gets the move
// and the release. The final move with no button held is not logged at all.
TEST_F(FrameFixture, MouseGoesToTheTopmostViewThatTakesIt) {
    std::vector<std::string> calls;
    frame->addView(new Clicker(CRect(0, 0, 30, 30), &calls, kMouseEventHandled, "under"));
    auto* over = new Clicker(CRect(10, 10, 30, 30), &calls, kMouseEventNotHandled, "over");
    frame->addView(over);
    auto* disabled = new Clicker(CRect(10, 10, 30, 30), &calls, kMouseEventHandled, "off");
    disabled->setMouseEnabled(false);
    frame->addView(disabled);

    CPoint p(15, 15);
    frame->onMouseDown(p, kLButton);
    frame->onMouseMoved(p, kLButton);
    frame->onMouseUp(p, kLButton);
    frame->onMouseMoved(p, 0);
    const std::vector<std::string> expected = {"over down 15 2", "under down 15 2", "under moved",
                                               "under up"};
    EXPECT_EQ(calls, expected);
}

// Records where moves and releases arrive; moves answer "not handled".
struct Tracker : CView {
    // A shared log where each event is recorded as text, with coordinates in the view's own
    // system.
    std::vector<std::string>* calls;
    Tracker(const CRect& r, std::vector<std::string>* calls) : CView(r), calls(calls) {}
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override {
        calls->push_back("down " + std::to_string(where.x) + "," + std::to_string(where.y) +
                         " " + std::to_string(buttons));
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t&) override {
        calls->push_back("moved " + std::to_string(where.x) + "," + std::to_string(where.y));
        return kMouseEventNotHandled;
    }
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override {
        calls->push_back("up " + std::to_string(where.x) + "," + std::to_string(where.y) + " " +
                         std::to_string(buttons));
        return kMouseEventHandled;
    }
};

TEST_F(FrameFixture, TheViewThatTookThePressKeepsTheMouseUntilItsButtonIsUp) {
    std::vector<std::string> calls;
    // A container at 20,10 holding a tracker at its own 0,0. Frame points are shifted by (-20,-10)
    // before they reach that tracker.
    auto* box = new CViewContainer(CRect(20, 10, 60, 40), frame);
    box->addView(new Tracker(CRect(0, 0, 10, 10), &calls));  // at 20..30, 10..20 in the frame
    frame->addView(box);
    auto* other = new Tracker(CRect(0, 0, 10, 10), &calls);
    frame->addView(other);

    const auto at = [](CCoord x, CCoord y) { return CPoint(x, y); };
    CPoint p = at(25, 15);
    // The press at (25,15) reaches the boxed tracker as (5,5). The moves follow as (80,5),
    // (-60,-80) and (-15,-5), even though they answer not handled and fall outside the container.
    // The last of them is over `other`, which still hears nothing.
    frame->onMouseDown(p, kLButton);
    for (CPoint q : {at(100, 15), at(-40, -70), at(5, 5)}) frame->onMouseMoved(q, kLButton);
    p = at(3, 3);
    // A right-button press and release while the left button is held log nothing, and `other`
    // under (3,3) does not get them either.
    frame->onMouseDown(p, kRButton);  // another button while held
    frame->onMouseUp(p, kRButton);
    p = at(-40, 300);
    frame->onMouseUp(p, kLButton);
    p = at(5, 5);
    // This move is not logged, which shows that the left release at (-40,300), delivered as
    // (-60,290), ended the hold.
    frame->onMouseMoved(p, 0);  // after the release nobody holds the mouse
    const std::vector<std::string> expected = {
        "down 5,5 2", "moved 80,5", "moved -60,-80", "moved -15,-5", "up -60,290 2"};
    EXPECT_EQ(calls, expected) << "in the container's coordinates, even far outside";

    // A press of the same button again: its release was lost, so the view hears it first.
    calls.clear();
    p = at(25, 15);
    // The holder gets a release at the new point in its own coordinates, (-15,-5). The new press
    // then goes to the view under (5,5), which is `other`, and `other` also gets the release that
    // follows.
    frame->onMouseDown(p, kLButton);
    p = at(5, 5);
    frame->onMouseDown(p, kLButton);
    frame->onMouseUp(p, kLButton);
    const std::vector<std::string> again = {"down 5,5 2", "up -15,-5 2", "down 5,5 2",
                                            "up 5,5 2"};
    EXPECT_EQ(calls, again);
}

// The grower is red at 0..10; the neighbour, added after it, is green at 0..20 × 10..20.
TEST_F(FrameFixture, AGrownViewDrawsAboveItsNeighboursAndItsPlaceIsRestored) {
    auto* grower = new Patch(CRect(0, 0, 10, 10), CColor{255, 0, 0, 255});
    auto* neighbour = new Patch(CRect(0, 10, 20, 20), CColor{0, 255, 0, 255});
    frame->addView(grower);
    frame->addView(neighbour);
    frame->idle();
    EXPECT_EQ(pixel(image(), 5, 15), 0xFF00FF00u);

    // Grown to 0..20 × 0..30, the grower is raised above the neighbour, so its red covers (5,15)
    // and reaches (15,25).
    grower->setViewSize(CRect(0, 0, 20, 30));
    frame->idle();
    EXPECT_TRUE(frame->isRaised(grower));
    EXPECT_EQ(pixel(image(), 5, 15), 0xFFFF0000u) << "over the neighbour added after it";
    EXPECT_EQ(pixel(image(), 15, 25), 0xFFFF0000u);

    // Shrinking it back ends the raise: (5,15) shows the neighbour's green again, and (15,25), now
    // uncovered, shows the blue background.
    grower->setViewSize(CRect(0, 0, 10, 10));
    frame->idle();
    EXPECT_FALSE(frame->isRaised(grower));
    EXPECT_EQ(pixel(image(), 5, 15), 0xFF00FF00u) << "the neighbour again";
    EXPECT_EQ(pixel(image(), 15, 25), 0xFF0000FFu) << "the background again";
    EXPECT_EQ(pixel(image(), 5, 5), 0xFFFF0000u);
}

TEST_F(FrameFixture, OverlappingInvalidAreasDrawOncePerIdle) {
    auto* patch = new Patch(CRect(10, 10, 30, 30), CColor{255, 0, 0, 255});
    frame->addView(patch);
    frame->idle();
    const int before = patch->draws;
    // Both rectangles overlap the patch, and the patch is also invalidated itself, yet it is drawn
    // only once in the next idle.
    frame->invalidRect(CRect(5, 5, 25, 25));
    frame->invalidRect(CRect(8, 8, 28, 28));
    patch->invalid();
    frame->idle();
    EXPECT_EQ(patch->draws, before + 1);
    // Far apart areas stay apart: a view between them is not drawn.
    auto* between = new Patch(CRect(25, 0, 35, 40), CColor{0, 255, 0, 255});
    frame->addView(between);
    frame->idle();
    const int betweenDraws = between->draws;
    // These two areas touch neither x 25..35 nor each other. If they were merged into one bounding
    // box it would span 0..60 and redraw `between`, which the unchanged count rules out.
    frame->invalidRect(CRect(0, 0, 5, 5));
    frame->invalidRect(CRect(50, 30, 60, 40));
    frame->idle();
    EXPECT_EQ(between->draws, betweenDraws);
}

// Counts timer messages. If `toDelete` is set, the first notification releases that timer and
// clears the pointer, so it happens only once.
struct TimerTarget : CBaseObject {
    int fired = 0;
    CVSTGUITimer* toDelete = nullptr;
    CMessageResult notify(CBaseObject*, const char* message) override {
        if (std::string(message) == CVSTGUITimer::kMsgTimer) ++fired;
        if (toDelete) {
            toDelete->forget();
            toDelete = nullptr;
        }
        return kMessageNotified;
    }
};

TEST(Timer, FiresWhenDueAndSurvivesTimersDeletedByACallback) {
    TimerTarget target, other;
    // Both timers use a 24 ms interval and are started together, so both become due at the same
    // moment.
    auto* timer = new CVSTGUITimer(&target, 24);
    auto* second = new CVSTGUITimer(&other, 24);
    timer->start();
    second->start();
    target.toDelete = second;  // the first callback deletes the second timer
    const uint32_t now = platform::tickCountMs();
    // Trace: at `now` nothing is due yet. At now+30 the first timer fires, and its callback
    // deletes the second before that one's turn, so `other` never fires and firing must go on
    // safely. At now+40 the next firing is not due until now+54; at now+60 it is.
    CVSTGUITimer::fireDueTimers(now);
    EXPECT_EQ(target.fired, 0);
    CVSTGUITimer::fireDueTimers(now + 30);
    EXPECT_EQ(target.fired, 1);
    EXPECT_EQ(other.fired, 0);
    CVSTGUITimer::fireDueTimers(now + 40);
    EXPECT_EQ(target.fired, 1) << "next one is 24 ms after the last firing";
    CVSTGUITimer::fireDueTimers(now + 60);
    EXPECT_EQ(target.fired, 2);
    // A stopped timer stays silent even far past its due time.
    timer->stop();
    CVSTGUITimer::fireDueTimers(now + 1000);
    EXPECT_EQ(target.fired, 2);
    timer->forget();
}

TEST(Timer, FiresOnlyFromTheIdleOfTheThreadThatStartedIt) {
    // Two editors idled by two host threads each keep their own timers.
    TimerTarget mine, theirs;
    auto* own = new CVSTGUITimer(&mine, 10);
    own->start();
    const uint32_t now = platform::tickCountMs();
    // The other thread starts and fires its own timer at now+1000, then releases it before the
    // join. The main thread's timer, already due at that time, must stay untouched.
    std::thread other([&] {
        auto* foreign = new CVSTGUITimer(&theirs, 10);
        foreign->start();
        CVSTGUITimer::fireDueTimers(now + 1000);
        foreign->forget();
    });
    other.join();
    EXPECT_EQ(mine.fired, 0) << "another thread's idle fired this thread's timer";
    EXPECT_EQ(theirs.fired, 1);
    // The same call made from the starting thread does fire this thread's own timer.
    CVSTGUITimer::fireDueTimers(now + 1000);
    EXPECT_EQ(mine.fired, 1);
    own->forget();
}

}  // namespace
