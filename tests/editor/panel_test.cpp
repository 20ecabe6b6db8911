// The whole panel offscreen, fed by an effect of plain values: every row in
// its place and order, the read-outs' ranges, the menus (values sent, values
// shown, the upward list, the hidden look), the pan display's cells and
// pixels, and the about box.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "editor/chighlight_frame.h"
#include "editor/ckrob_eye_candy.h"
#include "editor/corbisto_menu.h"
#include "gui/cbitmap.h"
#include "gui/cvstgui_timer.h"
#include "tests/editor/offscreen_editor.h"
#include "tests/gui/fixture_resources.h"

namespace {

constexpr int32_t kShape = OrbistoEditor::kShapeTag;
constexpr int32_t kPanLaw = OrbistoEditor::kPanLawTag;
constexpr int32_t kSource = OrbistoEditor::kTrigSourceTag;

// 0xRRGGBB of a pixel of an opaque picture.
uint32_t rgb(cairo_surface_t* surface, int x, int y) {
    // Masking off the top byte of the ARGB32 pixel leaves only the colour channels; this is a fair
    // comparison only because the picture is opaque.
    return fixtures::pixel(surface, x, y) & 0xFFFFFFu;
}
// Packs a colour as 0xRRGGBB and ignores its alpha, so {193, 33, 38, 255} becomes 0xC12126.
uint32_t rgbOf(CColor c) { return uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue; }

// `colour` at `alpha` over the opaque `beneath`, as cairo blends it (±1).
::testing::AssertionResult isBlend(uint32_t shown, CColor colour, int alpha, uint32_t beneath) {
    // Channel c takes the byte at shift 16 - 8c: red at 16, green at 8, blue at 0.
    const int src[] = {colour.red, colour.green, colour.blue};
    for (int c = 0; c < 3; ++c) {
        const int under = static_cast<int>((beneath >> (16 - 8 * c)) & 0xFF);
        const int got = static_cast<int>((shown >> (16 - 8 * c)) & 0xFF);
        // This is the straight "over" blend. For example, 159 at alpha 125 over 0 wants about
        // 77.94, so a shown 77 or 78 passes and 76 fails.
        const double want = (src[c] * alpha + under * (255 - alpha)) / 255.0;
        // The 1.5 margin allows one step of rounding either way and nothing more.
        if (std::abs(got - want) > 1.5)
            return ::testing::AssertionFailure()
                   << std::hex << shown << " is not " << std::dec << src[0] << "," << src[1] << ","
                   << src[2] << " at alpha " << alpha << " over " << std::hex << beneath;
    }
    return ::testing::AssertionSuccess();
}

// The effect is declared before the editor, and members are built in declaration order, so the
// editor gets a pointer to an effect that already exists. The constructor switches on menu entries
// before any test opens the editor.
struct Panel {
    FakeEditorEffect effect;
    OffscreenEditor editor{&effect};
    Panel() { effect.useMenuEntries(); }
    CHighlightFrame* frame() { return editor.getHighlightFrame(); }
    cairo_surface_t* image() { return frame()->getImage(); }
    // These helpers call the frame's handlers directly, with no window system in between; moveTo
    // and release always report the left button.
    void press(CPoint p, int32_t buttons = kLButton) { frame()->onMouseDown(p, buttons); }
    void moveTo(CPoint p) { frame()->onMouseMoved(p, kLButton); }
    void release(CPoint p) { frame()->onMouseUp(p, kLButton); }
    // The idle after the release lets deferred work and redraws finish before the test checks
    // anything.
    void click(CPoint p, int32_t buttons = kLButton) {
        press(p, buttons);
        release(p);
        editor.idle();
    }
    CKROBEyeCandy* display() {
        return static_cast<CKROBEyeCandy*>(editor.getControlByTag(OrbistoEditor::kPanDisplayTag));
    }
    // Sends the display its own timer as the sender; a notify from any other sender is ignored, as
    // the timer test shows.
    void tick() { display()->notify(display()->getTimer(), CVSTGUITimer::kMsgTimer); }
};

TEST(Panel, BuildsEveryRowInOrderAndPlace) {
    Panel p;
    // Each parameter gets its own range, min = tag and max = 10 * tag + 20 (tag 3 gives 3..50), so
    // a control showing the wrong parameter's range is caught.
    for (int32_t tag = 0; tag < 16; ++tag) {
        p.effect.minimum[tag] = static_cast<float>(tag);
        p.effect.maximum[tag] = static_cast<float>(10 * tag + 20);
    }
    // The ranges are set before opening, so the controls read them when they are built.
    p.editor.openOffscreen();
    const struct Row {
        const char* type;
        CRect rect;
        int32_t tag;  // control tag, or the view tag it is found under (-1: a label)
    } rows[] = {
        {"CKRNumericalLFOControl", {45, 184, 125, 216}, 0},
        {"CKRNeuNumerical", {152, 184, 212, 216}, 2},
        {"CKRNeuNumerical", {230, 184, 290, 216}, 3},
        {"CKRNeuNumerical", {308, 184, 368, 216}, 5},
        {"CKRNeuNumerical", {386, 184, 446, 216}, 4},
        {"CKRNeuNumerical", {45, 272, 125, 304}, 9},
        {"CKRNumericalTimeControl", {152, 272, 252, 304}, 10},
        {"CKRNumericalTimeControl", {259, 272, 359, 304}, 11},
        {"CKRNumericalTimeControl", {366, 272, 466, 304}, 12},
        {"CKRTextDisplay", {45, 222, 140, 245}, -1},
        {"CKRTextDisplay", {259, 222, 354, 245}, -1},
        {"CKROBCountDisplay", {427, 222, 522, 245}, 19},
        {"CKRTextDisplay", {45, 310, 140, 333}, -1},
        {"CKRTextDisplay", {259, 310, 354, 333}, -1},
        {"CKRMovieButton", {197, 25, 224, 45}, 1},
        {"CKRMovieButton", {237, 25, 264, 45}, 15},
        {"CKRMovieButton", {277, 25, 304, 45}, 14},
        {"CKROBCountSlider", {309, 228, 418, 247}, 13},
        {"CKROBEyeCandy", {36, 70, 464, 155}, 18},
        {"COrbistoMenu", {137, 221, 232, 244}, 7},
        {"COrbistoMenu", {137, 309, 232, 332}, 6},
        {"COrbistoMenu", {351, 309, 446, 332}, 8},
        {"CSplashScreen", {371, 0, 500, 64}, 17},
    };
    CHighlightFrame* frame = p.frame();
    // The counts must match for the loop below, which pairs the i-th row with the frame's i-th
    // view.
    ASSERT_EQ(frame->getNbViews(), static_cast<int32_t>(std::size(rows)));
    EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 500, 349));
    EXPECT_EQ(frame->getKnobMode(), kLinearMode);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        CView* view = frame->getView(static_cast<int32_t>(i));
        SCOPED_TRACE(testing::Message() << "row " << i + 2 << " " << row.type);
        EXPECT_TRUE(view->isTypeOf(row.type));
        EXPECT_EQ(view->getViewSize(), row.rect);
        // Tag 19 is looked up among views, not controls, so it is checked through getViewByTag.
        if (row.tag == 19) {
            EXPECT_EQ(p.editor.getViewByTag(19), view);
        } else if (row.tag >= 0) {
            EXPECT_EQ(p.editor.getControlByTag(row.tag), view);
        }
    }
    // The labels are rows 9, 10, 12 and 13, all under -1; the lookup must return index 13, the
    // last one.
    EXPECT_EQ(p.editor.getViewByTag(-1), frame->getView(13)) << "the last label under -1";

    // Read-outs edit in the parameter's units; the reset click of Depth, Start
    // Phase, Bias and Phase Offset goes to the middle of the range.
    for (int32_t tag : {0, 2, 3, 4, 5, 9, 10, 11, 12}) {
        SCOPED_TRACE(tag);
        CControl* c = p.editor.getControlByTag(tag);
        EXPECT_EQ(c->getMin(), static_cast<float>(tag));
        EXPECT_EQ(c->getMax(), static_cast<float>(10 * tag + 20));
        // For tag 3 the middle is (3 + 50) / 2 = 26.5. For tag 0 it is 10, and that control's
        // default must not equal it.
        const float mid = (c->getMin() + c->getMax()) * 0.5f;
        // Only tags 2 to 5 reset to the middle; every other read-out must have a default
        // elsewhere.
        if (tag >= 2 && tag <= 5) {
            EXPECT_EQ(c->getDefaultValue(), mid);
        } else {
            EXPECT_NE(c->getDefaultValue(), mid);
        }
    }
}

TEST(Menus, AChoiceSendsItsEntrysValueAndTheMenuShowsWhatTheHostSets) {
    const struct Case {
        int32_t tag;
        uint32_t row;
        float sent;
        CRect openList;  // directly above the closed box, whatever is selected
    } cases[] = {
        {kShape, 6, 0.6f, {137, 56, 232, 309}},      // "ramp <-"
        {kPanLaw, 3, 1.0f, {137, 129, 232, 221}},    // "linear"
        {kPanLaw, 0, 0.0f, {137, 129, 232, 221}},    // "equal power", from "linear"
    };
    Panel p;
    p.effect.realValues[kSource] = 1;  // audio: every menu usable
    p.editor.openOffscreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag << " row " << c.row);
        auto* menu = static_cast<COrbistoMenu*>(p.editor.getControlByTag(c.tag));
        const CRect closed = menu->getViewSize();
        // Clearing the calls means only this gesture's calls are counted.
        p.effect.calls.clear();
        // Pressing inside the closed box opens the list, and the view grows upward so its bottom
        // is the closed box's top. The shape list spans 56..309, 253 pixels, which is 11 rows of
        // 23. The pan-law list spans 129..221, 92 pixels, which is 4 rows.
        p.press(CPoint(closed.left + 40, closed.top + 10));
        EXPECT_EQ(menu->getViewSize(), c.openList);
        CPoint origin;
        menu->getEntryTextOrigin(origin, "sine");
        EXPECT_EQ(origin.x, closed.left + 15) << "entries start 15 pixels in";
        // The upper half of the row: past its middle the next row is taken.
        const CPoint onRow(closed.left + 40, c.openList.top + 23 * static_cast<CCoord>(c.row) + 5);
        // The row's y is the list top + 23 * row + 5. For shape row 6 that is 56 + 138 + 5 = 199,
        // in the upper half of the row.
        p.moveTo(onRow);
        p.release(onRow);
        p.editor.idle();
        EXPECT_EQ(menu->getViewSize(), closed);
        // Exactly three calls means one gesture: a begin, one automate and an end.
        ASSERT_EQ(p.effect.calls.size(), 3u);
        EXPECT_EQ(p.effect.calls[0].what, "begin");
        EXPECT_EQ(p.effect.calls[1].what, "automate");
        EXPECT_EQ(p.effect.calls[1].index, c.tag);
        EXPECT_FLOAT_EQ(p.effect.calls[1].value, c.sent);
        EXPECT_EQ(p.effect.calls[2].what, "end");

        // The host's value comes back as the effect's: the same entry shows.
        p.editor.setParameter(c.tag, 0.0f);
        // Setting 0 first moves the menu off the chosen entry, unless the sent value is itself 0,
        // so the final check shows the selection comes from the host's value.
        p.editor.idle();
        p.editor.setParameter(c.tag, c.sent);
        p.editor.idle();
        // The value sent maps back to the same row index, so 0.6 shows row 6 again.
        EXPECT_EQ(menu->getSelected(), c.row);
    }
}

TEST(Menus, WithNotePositionsTheShapeMenuIsARedBoxWithoutTextAndTakesNoMouse) {
    Panel p;
    p.effect.realValues[kSource] = 3;  // note pos
    p.effect.editorValues[kShape] = 0.3f;
    p.editor.openOffscreen();
    // The idle lets the note-position source take effect before the shape menu is inspected.
    p.editor.idle();
    auto* shape = p.editor.getControlByTag(kShape);
    const CRect box = shape->getViewSize();
    // The menu is hidden and takes no mouse, yet the frame's picture still shows its box.
    EXPECT_FALSE(shape->isVisible());
    EXPECT_FALSE(shape->getMouseEnabled());
    auto countRed = [&] {
        int red = 0;
        for (CCoord y = box.top; y < box.bottom; ++y)
            for (CCoord x = box.left; x < box.right; ++x)
                red += rgb(p.image(), x, y) == rgbOf(CColor{193, 33, 38, 255});
        return red;
    };
    // Every pixel of the box being the red means no entry text is drawn over it.
    EXPECT_EQ(countRed(), box.width() * box.height()) << "no text";
    p.effect.calls.clear();
    // The click falls inside the box, but with the mouse disabled nothing reaches the effect.
    p.click(CPoint(box.left + 30, box.top + 10));
    EXPECT_TRUE(p.effect.calls.empty());

    // Drawn on its own over nothing: the closed box's colours, and no text.
    cairo_surface_t* alone = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 500, 349);
    // The fresh surface is all zero. The menu is drawn onto it directly even though it is hidden,
    // to show what its own draw paints.
    CDrawContext* context = new CDrawContext(alone);
    shape->draw(context);
    context->forget();
    for (auto [x, y] : {std::pair{box.left, box.top}, std::pair{box.left + 20, box.top + 12},
                        std::pair{box.right - 1, box.bottom - 1}})
        EXPECT_EQ(fixtures::pixel(alone, x, y), 0xFFC12126u) << x << "," << y;
    // The pixel just left of the box stays 0, so the draw touched only its own rectangle. The
    // checks above expect 0xFFC12126, the same red with full alpha.
    EXPECT_EQ(fixtures::pixel(alone, box.left - 1, box.top), 0u);
    cairo_surface_destroy(alone);

    // The source changes both in the effect's real value and through setParameter, and the idle
    // applies it.
    p.effect.realValues[kSource] = 0;  // free
    p.editor.setParameter(kSource, 0.0f);
    p.editor.idle();
    EXPECT_TRUE(shape->isVisible());
    EXPECT_TRUE(shape->getMouseEnabled());
    // At least 50 pixels that are not red show that the entry's text is drawn again.
    EXPECT_LT(countRed(), box.width() * box.height() - 50) << "its entry shows again";
}

TEST(PanDisplay, CellsFollowTheLevelsAndTheAudioThreshold) {
    const struct Case {
        const char* what;
        float level, threshold;
        int32_t brightCell;  // the cell the level is in (30: past the last)
        int32_t marker;      // the cell drawn bright for the threshold (-1: none)
    } cases[] = {
        {"silence", 0.0f, -1.0f, 0, -1},
        {"half", 0.5f, -1.0f, 15, -1},
        {"full scale", 1.0f, -1.0f, 30, -1},
        {"above full scale", 1.7f, -1.0f, 30, -1},
        {"audio threshold at 0 dB", 0.0f, 1.0f, 0, 29},
        {"audio threshold at -6 dB", 0.5f, 0.5f, 15, 15},
    };
    Panel p;
    p.editor.openOffscreen();
    CKROBEyeCandy* display = p.display();
    // Before the first tick every cell of every row holds the dim 50.
    for (int32_t r = 0; r < CKROBEyeCandy::kRows; ++r)
        for (int32_t i = 0; i < CKROBEyeCandy::kCells; ++i)
            ASSERT_EQ(display->getCell(r, i), 50) << "before the first tick";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.effect.setLevels(c.level, c.threshold);
        p.tick();
        for (int32_t r = 0; r < CKROBEyeCandy::kRows; ++r) {
            for (int32_t i = 0; i < CKROBEyeCandy::kCells; ++i) {
                // Cells below the level get 125, the level's cell gets 255 and the rest get 50. At
                // "half", cells 0..14 are 125, cell 15 is 255 and the rest are 50. With brightCell
                // 30 every index is below it, so all cells are 125.
                const int32_t want = i < c.brightCell ? 125 : i == c.brightCell ? 255 : 50;
                ASSERT_EQ(display->getCell(r, i), want) << "row " << r << " cell " << i;
            }
        }
        // A negative threshold cell means no marker is drawn.
        if (c.marker >= 0) {
            EXPECT_EQ(display->getThresholdCell(), c.marker);
        } else {
            EXPECT_LT(display->getThresholdCell(), 0);
        }
    }
}

TEST(PanDisplay, DrawsTranslucentCellsOverThePanelThatNeverPileUp) {
    Panel p;
    p.editor.openOffscreen();
    // The panel bitmap serves as the "beneath" picture that every blend is checked against.
    CBitmap panel(OrbistoEditor::kBackgroundId);
    cairo_surface_t* beneath = panel.getSurface();
    ASSERT_NE(beneath, nullptr);
    // Left input at 0.5, right input silent, gains 1/3, outputs above 1, the
    // audio threshold at 0 dB.
    p.effect.displayState[0] = 0.5f;
    p.effect.displayState[1] = 0.0f;
    p.effect.displayState[2] = p.effect.displayState[3] = 1.2f;
    p.effect.displayState[4] = p.effect.displayState[5] = 1.0f / 3.0f;
    p.effect.displayState[8] = 1.0f;
    const CColor grey{159, 155, 159, 255}, red{193, 33, 38, 255};
    // cx is the centre of the 500-pixel panel; top is the display's top edge.
    const int cx = 250, top = 70;
    // Left cells run leftward from cx - 11 and right cells rightward from cx + 6, in 6-pixel
    // steps; the +2 lands inside a cell. For example, left cell 3 is at x = 250 - 11 - 18 + 2 =
    // 223. The three rows are sampled at top + 15, + 40 and + 65.
    const struct Cell {
        const char* what;
        int x, y;  // inside the cell
        CColor colour;
        int alpha;
    } cells[] = {
        {"input left, below the level", cx - 11 - 6 * 3 + 2, top + 15, grey, 125},
        {"input left, at the level", cx - 11 - 6 * 15 + 2, top + 15, grey, 255},
        {"input left, beyond", cx - 11 - 6 * 20 + 2, top + 15, grey, 50},
        {"input right, innermost", cx + 6 + 2, top + 15, grey, 255},
        {"input right, beyond", cx + 6 + 6 * 5 + 2, top + 15, grey, 50},
        {"threshold marker left", cx - 11 - 6 * 29 + 2, top + 15, grey, 255},
        {"threshold marker right", cx + 6 + 6 * 29 + 2, top + 15, grey, 255},
        {"gain left at 1/3", cx - 11 - 6 * 10 + 2, top + 40, red, 255},
        {"gain right below", cx + 6 + 6 * 9 + 2, top + 40, red, 125},
        {"output left above 1", cx - 11 - 6 * 29 + 2, top + 65, grey, 125},
        {"output right above 1", cx + 6 + 2, top + 65, grey, 125},
    };
    // Three passes redraw unchanged cells. Because each pass expects the same single blend over
    // the panel, translucent cells must never be drawn over their earlier selves.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(testing::Message() << "redraw " << pass);
        p.tick();
        // The invalid call forces a redraw even though the tick changed nothing after the first
        // pass.
        p.display()->invalid();  // drawn again although nothing changed
        p.editor.idle();
        for (const Cell& c : cells)
            EXPECT_TRUE(isBlend(rgb(p.image(), c.x, c.y), c.colour, c.alpha, rgb(beneath, c.x, c.y)))
                << c.what;
        // The 12-pixel gap at the centre and the 1-pixel gaps between cells stay panel.
        EXPECT_EQ(rgb(p.image(), cx, top + 15), rgb(beneath, cx, top + 15));
        // The point cx - 6 falls between cells, so it must equal the bare panel.
        EXPECT_EQ(rgb(p.image(), cx - 6, top + 40), rgb(beneath, cx - 6, top + 40));
    }
}

TEST(PanDisplay, BlendsItsCellsExactlyAsCairoWould) {
    // On the frame's image the cells are blended in place; on any other
    // target cairo fills them. Both over the same panel: the same pixels.
    Panel p;
    p.editor.openOffscreen();
    // The level, threshold, a gain and an output are all set, so cells of every row and the marker
    // are drawn.
    p.effect.setLevels(0.5f, 1.0f);
    p.effect.displayState[4] = 0.3f;
    p.effect.displayState[3] = 1.3f;
    p.tick();
    CBitmap panel(OrbistoEditor::kBackgroundId);
    const CRect whole(0, 0, 500, 349);
    // Each call returns a new surface with the panel drawn on it; the caller must destroy it.
    auto panelImage = [&] {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 500, 349);
        CDrawContext* context = new CDrawContext(s);
        panel.draw(context, whole);
        context->forget();
        return s;
    };
    cairo_surface_t* inPlace = panelImage();
    // Drawing straight onto an image surface takes the in-place blending path.
    CDrawContext* context = new CDrawContext(inPlace);
    p.display()->draw(context);
    context->forget();

    // A recording surface with no extents is unbounded, so the clip is set to the whole panel. Its
    // replay with cairo_paint onto a fresh panel image leaves the compositing to cairo.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    context = new CDrawContext(recording);
    context->setClipRect(whole);
    p.display()->draw(context);
    context->forget();
    cairo_surface_t* byCairo = panelImage();
    cairo_t* cr = cairo_create(byCairo);
    cairo_set_source_surface(cr, recording, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);

    // Only the display's own rectangle, 36..464 by 70..155, is compared.
    int differing = 0;
    for (int y = 70; y < 155; ++y)
        for (int x = 36; x < 464; ++x)
            differing += fixtures::pixel(inPlace, x, y) != fixtures::pixel(byCairo, x, y);
    EXPECT_EQ(differing, 0);
    // Without this check, a display that drew nothing would pass the equality test. The point
    // (241, 85) is the innermost left cell of the first row.
    cairo_surface_t* plain = panelImage();
    EXPECT_NE(fixtures::pixel(inPlace, 250 - 11 + 2, 85), fixtures::pixel(plain, 250 - 11 + 2, 85))
        << "cells were drawn";
    cairo_surface_destroy(plain);
    cairo_surface_destroy(inPlace);
    cairo_surface_destroy(byCairo);
    cairo_surface_destroy(recording);
}

TEST(PanDisplay, RedrawingOnlyTheCellsThatChangedGivesTheWholePicture) {
    Panel p;
    p.editor.openOffscreen();
    p.editor.idle();
    const CRect area(36, 70, 464, 155);
    auto snapshot = [&] {
        std::vector<uint32_t> pixels;
        for (CCoord y = area.top; y < area.bottom; ++y)
            for (CCoord x = area.left; x < area.right; ++x) pixels.push_back(rgb(p.image(), x, y));
        return pixels;
    };
    // Levels rising and falling on both sides, the marker moving and going.
    const float steps[][3] = {{0.9f, 0.1f, 1.0f}, {0.2f, 0.6f, 0.3f}, {0.55f, 1.4f, -1.0f},
                              {0.0f, 0.0f, 0.7f}, {0.31f, 0.02f, -1.0f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step[0] << " " << step[1] << " " << step[2]);
        // Even indices take the left value and odd indices the right one. For {0.9, 0.1, 1.0},
        // indices 0, 2 and 4 get 0.9 and 1, 3 and 5 get 0.1; index 8 gets the threshold.
        for (int i = 0; i < 6; ++i) p.effect.displayState[i] = step[i % 2];
        p.effect.displayState[8] = step[2];
        p.tick();
        // The tick invalidates only the changed cells, never the whole view.
        EXPECT_FALSE(p.display()->isDirty()) << "only the changed cells are redrawn";
        p.editor.idle();
        // The picture after the partial redraw is kept, then compared with a full redraw of the
        // same state.
        const std::vector<uint32_t> partial = snapshot();
        p.display()->invalid();
        p.editor.idle();
        EXPECT_EQ(snapshot(), partial);
    }
}

TEST(PanDisplay, TicksOnlyFromItsTimerOnAnOpenPanelAndIgnoresTheMouse) {
    Panel p;
    p.effect.setLevels(0.5f);
    {
        // Not on a panel: nothing to ask.
        CKROBEyeCandy loose(CRect(0, 0, 428, 85), nullptr, 18, nullptr);
        // A timer tick on a display outside a panel leaves cell 0 at the dim 50.
        loose.notify(loose.getTimer(), CVSTGUITimer::kMsgTimer);
        EXPECT_EQ(loose.getCell(0, 0), 50);
        // The display never takes the mouse, even before it is on a panel.
        EXPECT_FALSE(loose.getMouseEnabled());
    }
    p.editor.openOffscreen();
    CKROBEyeCandy* display = p.display();
    {
        // A copy runs a timer of its own.
        auto* copy = static_cast<CKROBEyeCandy*>(display->newCopy());
        EXPECT_NE(copy->getTimer(), display->getTimer());
        EXPECT_TRUE(copy->getTimer()->isRunning());
        EXPECT_EQ(copy->getTimer()->getFireTime(), 24);
        copy->forget();
    }
    display->notify(nullptr, CVSTGUITimer::kMsgTimer);
    EXPECT_EQ(display->getCell(0, 0), 50) << "another sender";
    p.tick();
    // At level 0.5, cell 0 lies below the level and so becomes 125.
    EXPECT_EQ(display->getCell(0, 0), 125);
    p.effect.calls.clear();
    p.click(CPoint(200, 100));
    // A click with modifiers is ignored too.
    p.click(CPoint(200, 100), kControl | kShift | kLButton);
    EXPECT_TRUE(p.effect.calls.empty());
}

TEST(AboutBox, ShowsItsPictureOverThePanelAndSendsNothing) {
    Panel p;
    p.effect.realValues[kSource] = 1;
    p.editor.openOffscreen();
    p.editor.idle();
    CBitmap about(OrbistoEditor::kAboutId);
    cairo_surface_t* picture = about.getSurface();
    ASSERT_NE(picture, nullptr);
    // A point on the panel is sampled before the about box opens, to check that it returns
    // afterward.
    const CPoint depth(170, 200);
    const uint32_t before = rgb(p.image(), depth.x, depth.y);
    p.effect.calls.clear();

    // (420, 30) lies inside the splash view's rectangle {371, 0, 500, 64}; clicking there shows
    // the about picture.
    p.click(CPoint(420, 30));
    for (auto [x, y] : {std::pair{5, 5}, std::pair{170, 200}, std::pair{250, 110}, std::pair{495, 345}})
        EXPECT_EQ(rgb(p.image(), x, y), rgb(picture, x, y)) << x << "," << y;
    // While it shows, the panel beneath takes no clicks; any click closes it.
    p.press(CPoint(depth.x, depth.y));
    // A drag of 40 pixels upward would change a control beneath if the panel took clicks; the
    // empty call list below shows it did not.
    p.moveTo(CPoint(depth.x, depth.y - 40));
    p.release(CPoint(depth.x, depth.y - 40));
    p.editor.idle();
    EXPECT_TRUE(p.effect.calls.empty());
    // The same pixel as before the box opened shows that the click closed it.
    EXPECT_EQ(rgb(p.image(), depth.x, depth.y), before) << "the panel shows again";
}

}  // namespace
