// CKRVPopupMenu: value and entry mapping, opening in place inside the frame,
// the highlight following the pointer, commit on release, and the open list
// drawn over its neighbours and cleared away again.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/widgets/widget_rig.h"
#include "widgets/ckr_vpopup_menu.h"

namespace {

using rig::Rig;

// Outline, closed fill, open fill and highlight colours; the pixel constants are the same colours
// as pixel() reads them back in ARGB.
constexpr CColor kOutline{255, 255, 255, 255}, kClosedFill{0, 0, 128, 255},
    kOpenFill{0, 128, 0, 255}, kHighlight{128, 0, 0, 255};
constexpr uint32_t kOpenFillPixel = 0xFF008000u, kHighlightPixel = 0xFF800000u,
                   kClosedFillPixel = 0xFF000080u, kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

struct MenuFixture : ::testing::Test {
    Rig r{200, 120};
    CKRVPopupMenu* menu = nullptr;
    // Places an 80x20 closed box at (50, top) with tag 6 and adds it to the frame before setting
    // the entries.
    void make(const std::vector<std::string>& entries, CCoord top = 50) {
        menu = new CKRVPopupMenu(CRect(50, top, 130, top + 20), r.editor, 6, r.font, kOutline,
                                 kClosedFill, kOpenFill, kHighlight, CColor{200, 200, 200, 255},
                                 CColor{255, 255, 0, 255});
        r.frame()->addControl(menu);
        menu->setEntries(entries);
    }
    CCoord top() const { return menu->getViewSize().top; }
};

TEST_F(MenuFixture, ValuesAndEntriesMapBothWays) {
    make({"a", "b", "c", "d"});
    struct Case {
        float value;
        uint32_t entry;
    };
    // With 4 entries, the entry is the value times 4, truncated and clamped: 0.3 gives 1.2 and so
    // entry 1, 0.74 gives 2, 0.75 gives 3, 1.0 and 7 give 3, and negative values and NaN give 0.
    const Case cases[] = {{0.0f, 0},  {0.3f, 1},  {0.5f, 2},  {0.74f, 2}, {0.75f, 3},
                          {1.0f, 3},  {-0.5f, 0}, {7.0f, 3},  {NAN, 0},   {0.25f, 1}};
    for (const Case& c : cases) {
        menu->setValue(c.value);
        EXPECT_EQ(menu->getSelected(), c.entry) << c.value;
    }
    menu->setEntries({"a", "b", "c"});
    // valueOfEntry maps index i of n entries to i / (n − 1): with 3 entries, entry 1 is 0.5 and
    // entry 2 is 1.
    EXPECT_FLOAT_EQ(menu->valueOfEntry(1), 0.5f);
    EXPECT_FLOAT_EQ(menu->valueOfEntry(2), 1.0f);
    menu->setEntries({"only"});
    EXPECT_FLOAT_EQ(menu->valueOfEntry(0), 0.0f) << "one entry stands for 0";
    menu->setValue(0.9f);
    EXPECT_EQ(menu->getSelected(), 0u);
    menu->setValue(1.0f);
    // With no entries the value is kept as given while the selection stays 0.
    menu->removeAllEntries();
    menu->setValue(0.6f);
    EXPECT_EQ(menu->getSelected(), 0u);
    EXPECT_FLOAT_EQ(menu->getValue(), 0.6f);
}

TEST_F(MenuFixture, OpensWithTheSelectedRowOverTheBoxInsideTheFrame) {
    struct Case {
        int entries;
        float value;
        CCoord closedTop, openTop;
    };
    // The open list is 20 pixels per row, placed so the selected row covers the closed box and
    // then moved to stay within the 120-pixel frame; a list taller than the frame is aligned to
    // its bottom.
    const Case cases[] = {
        {4, 0.5f, 50, 10},    // row 2 over the box: 40 pixels up
        {4, 1.0f, 50, 0},     // would start above the frame: moved down to 0
        {4, 0.0f, 90, 40},    // would end below the frame: moved up to end at 120
        {8, 0.0f, 50, -40},   // taller than the frame: ends at its bottom
    };
    for (const Case& c : cases) {
        std::vector<std::string> entries(static_cast<size_t>(c.entries), "x");
        make(entries, c.closedTop);
        menu->setValue(c.value);
        // Pressing the box opens it; the list's rectangle becomes both the view size and the
        // mouseable area until the release.
        r.down(CPoint(60, c.closedTop + 5));
        EXPECT_TRUE(menu->isOpen());
        const CRect open(50, c.openTop, 130, c.openTop + 20 * c.entries);
        EXPECT_EQ(menu->getViewSize(), open) << c.entries << " entries, value " << c.value;
        CRect mouse;
        EXPECT_EQ(menu->getMouseableArea(mouse), open);
        r.up(CPoint(60, c.closedTop + 5));
        EXPECT_FALSE(menu->isOpen());
        EXPECT_EQ(menu->getViewSize(), CRect(50, c.closedTop, 130, c.closedTop + 20));
        EXPECT_EQ(menu->getMouseableArea(mouse), menu->getViewSize());
        // Removed so the next case builds a fresh menu.
        r.frame()->removeView(menu);
    }
}

TEST_F(MenuFixture, TheHighlightFollowsThePointerAndTheReleaseCommits) {
    struct Case {
        std::vector<CCoord> moves;  // pointer y while held; x stays inside unless noted
        CCoord releaseX;
        uint32_t selected;
        const char* reported;  // null: nothing reported
    };
    // Closed at 50..70 with entry 0 selected, the open list spans 50..110.
    const Case cases[] = {
        {{}, 60, 0, nullptr},                // a click: opens and closes, nothing else
        {{95}, 60, 2, "value 6 1"},
        {{75}, 60, 1, "value 6 0.5"},
        {{61}, 60, 1, "value 6 0.5"},       // past the middle of row 0
        {{59}, 60, 0, nullptr},
        {{75, 300, -50}, 60, 1, "value 6 0.5"},  // outside the list: the highlight stays
        {{95, 55}, 500, 0, "value 6 0"},    // back to the first row, released outside
        {{110}, 60, 2, "value 6 1"},        // the bottom edge belongs to the last row
    };
    // The row under the pointer follows (y − 50) / 20, rounded to nearest and held to the last
    // row, so 59 gives row 0, 61 row 1 and 110 row 2. A release, even outside the list, commits
    // the highlighted row and reports its valueOfEntry. Moving to 95 and back to 55 still reports
    // 0, while staying in row 0 at 59 reports nothing.
    for (const Case& c : cases) {
        make({"sine", "tri", "saw"});
        menu->setValue(0.0f);
        r.log().clear();
        r.down(CPoint(60, 55));
        for (CCoord y : c.moves) r.move(CPoint(60, y));
        // The release happens where the last move left the pointer, or at the press point for a
        // plain click.
        r.up(CPoint(c.releaseX, c.moves.empty() ? 55 : c.moves.back()));
        EXPECT_EQ(menu->getSelected(), c.selected) << c.moves.size();
        std::vector<std::string> expected = {"begin 6"};
        if (c.reported) expected.push_back(c.reported);
        expected.push_back("end 6");
        std::vector<std::string> gesture;
        // Host calls are dropped so that only the control's gesture log is compared.
        for (const std::string& l : r.log())
            if (l.rfind("host", 0) != 0) gesture.push_back(l);
        EXPECT_EQ(gesture, expected) << c.moves.size() << " moves, selected " << c.selected;
        EXPECT_EQ(r.logOf("host begin").size(), 1u);
        EXPECT_EQ(r.logOf("host end").size(), 1u) << "every release ends the edit";
        EXPECT_FALSE(menu->isOpen());
        r.frame()->removeView(menu);
    }
}

TEST_F(MenuFixture, WithoutEntriesNothingChangesAndOneEntryStaysAtZero) {
    // With no entries, a drag does not open the list, reports nothing and leaves the value as set;
    // open() is refused as well.
    make({});
    menu->setValue(0.4f);
    r.drag(CPoint(60, 55), {CPoint(60, 90)});
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(menu->getSelected(), 0u);
    EXPECT_FLOAT_EQ(menu->getValue(), 0.4f);
    EXPECT_TRUE(r.log().empty());
    menu->open();
    EXPECT_FALSE(menu->isOpen());

    menu->addEntry("only");
    // One entry makes the open list a single 20-pixel row.
    EXPECT_EQ(menu->getOpenSize().height(), 20);
    menu->setValue(0.0f);
    // Moving over and past the single row reports no value, though the gesture still ends once.
    r.drag(CPoint(60, 55), {CPoint(60, 65), CPoint(60, 200)});
    EXPECT_FLOAT_EQ(menu->getValue(), 0.0f);
    EXPECT_TRUE(r.logOf("value").empty());
    EXPECT_EQ(r.logOf("end").size(), 1u);
    EXPECT_EQ(r.logOf("value").size(), 0u);
}

TEST_F(MenuFixture, OtherButtonsWhileHeldLeaveTheListAlone) {
    make({"sine", "tri", "saw"});
    r.down(CPoint(60, 55));
    r.move(CPoint(60, 75));
    // A right-button press and release while the left button is held leave the list open; only the
    // left release commits row 1.
    r.down(CPoint(10, 10), kRButton);
    r.up(CPoint(10, 10), kRButton);
    EXPECT_TRUE(menu->isOpen());
    r.up(CPoint(60, 75));
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(r.logOf("value"), std::vector<std::string>{"value 6 0.5"});
    EXPECT_EQ(r.logOf("end").size(), 1u);
}

// Paints its rectangle blue: a neighbour added after the menu, so above it.
struct Patch : CView {
    explicit Patch(const CRect& r) : CView(r) {}
    // Fills its whole rectangle blue and then marks itself clean.
    void draw(CDrawContext* context) override {
        context->setFillColor(CColor{0, 0, 255, 255});
        context->drawRect(size, kDrawFilled);
        setDirty(false);
    }
};

TEST_F(MenuFixture, TheOpenListCoversItsNeighboursAndTheirPlaceComesBack) {
    make({"sine", "tri", "saw"});
    // The patch covers y 72..115, which holds rows 1 and 2 of the open list, and it is added after
    // the menu.
    r.frame()->addView(new Patch(CRect(40, 72, 140, 115)));  // over rows 1 and 2
    menu->setValue(0.0f);
    r.redraw();
    EXPECT_EQ(r.pixel(52, 60), kClosedFillPixel);
    EXPECT_EQ(r.pixel(52, 80), 0xFF0000FFu);

    r.down(CPoint(60, 55));
    // Opening the list and moving to y 75 highlights row 1.
    r.move(CPoint(60, 75));
    r.redraw();
    EXPECT_EQ(r.pixel(50, 50), kWhite) << "outline";
    EXPECT_EQ(r.pixel(52, 60), kOpenFillPixel) << "row 0";
    EXPECT_EQ(r.pixel(52, 80), kHighlightPixel) << "row 1 highlighted, over the neighbour";
    EXPECT_EQ(r.pixel(50, 80), kWhite) << "the highlight stays inside the outline";
    EXPECT_EQ(r.pixel(60, 70), kOpenFillPixel) << "and a pixel inside its row";
    EXPECT_EQ(r.pixel(52, 100), kOpenFillPixel) << "row 2, over the neighbour";
    EXPECT_EQ(r.pixel(45, 100), 0xFF0000FFu) << "the neighbour beside the list";
    // Each row's text centred in its row: "tri" (24 pixels) starts at 50 + 28.
    EXPECT_EQ(r.pixel(79, 75), kWhite);
    EXPECT_EQ(r.pixel(77, 75), kHighlightPixel);
    EXPECT_EQ(r.pixel(75, 55), kWhite) << "\"sine\" starts at 50 + 24";
    EXPECT_EQ(r.pixel(79, 95), kWhite) << "\"saw\"";

    // After the release the list shrinks back, and the redraw repaints the patch where rows 1 and
    // 2 were.
    r.up(CPoint(60, 75));
    r.redraw();
    EXPECT_EQ(r.pixel(52, 80), 0xFF0000FFu) << "the neighbour is back";
    EXPECT_EQ(r.pixel(52, 100), 0xFF0000FFu);
    EXPECT_EQ(r.pixel(52, 60), kClosedFillPixel);
    EXPECT_EQ(r.pixel(79, 55), kWhite) << "the box shows the chosen entry";
    // Left of the box, the frame background is black.
    EXPECT_EQ(r.pixel(45, 60), kBlack);
}

TEST_F(MenuFixture, CopiesStartClosedOnTheFirstEntry) {
    make({"sine", "tri", "saw"});
    // The menu is opened on the last entry; the copy must inherit neither the open state nor the
    // selection.
    menu->setValue(1.0f);
    menu->open();
    const int32_t before = r.font->getNbReference();
    CView* copy = menu->newCopy();
    auto* m = static_cast<CKRVPopupMenu*>(copy);
    EXPECT_TRUE(copy->isTypeOf("CKRVPopupMenu") && copy->isTypeOf("CControl"));
    EXPECT_FALSE(m->isOpen());
    EXPECT_EQ(m->getSelected(), 0u);
    EXPECT_EQ(m->getNbEntries(), 3u);
    EXPECT_EQ(m->getViewSize(), CRect(50, 50, 130, 70));
    // The copy holds its own font reference.
    EXPECT_EQ(r.font->getNbReference(), before + 1);
    copy->forget();
    // Closes the original, which was opened above.
    menu->close();
}

}  // namespace
