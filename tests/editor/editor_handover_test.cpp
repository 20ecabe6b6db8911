// What the effect tells the editor (parameters, counts, the learn mark) reaches
// the panel at idle and only while it is open; the panel opens on the effect's
// current state; edits, resets and learn requests go back through the effect's
// interface; the trigger source dims the count controls.
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <thread>
#include <tuple>

#include "editor/ckrob_count_display.h"
#include "editor/ckrob_count_slider.h"
#include "editor/ckrob_eye_candy.h"
#include "gui/cvstgui_timer.h"
#include "widgets/ckr_neu_numerical.h"
#include "widgets/ckr_numerical_delay_control.h"
#include "gui/ccontrol.h"
#include "tests/editor/offscreen_editor.h"

namespace {

// Short names for the editor's parameter tags used throughout these tests.
constexpr int32_t kSum = OrbistoEditor::kSumInputsTag;
constexpr int32_t kInvert = OrbistoEditor::kTrigInvertTag;
constexpr int32_t kCount = OrbistoEditor::kTrigCountTag;
constexpr int32_t kSync = OrbistoEditor::kTempoSyncTag;
constexpr int32_t kSource = OrbistoEditor::kTrigSourceTag;

std::string countText(const OrbistoEditor& editor) {
    CView* view = editor.getViewByTag(OrbistoEditor::kCountDisplayTag);
    return view ? static_cast<CKROBCountDisplay*>(view)->getText() : "<none>";
}

TEST(EditorHandover, OpensOnTheEffectsCurrentStateNotOnWhatWasPostedBefore) {
    FakeEditorEffect effect;
    effect.editorValues[kSum] = 1.0f;
    effect.editorValues[kCount] = 0.4f;
    effect.counter = 2;
    effect.count = 5;
    OffscreenEditor editor(&effect);
    // getRect hands back a pointer to the editor's rectangle; the 500 × 349 size is available
    // before the panel opens.
    ERect* rect = nullptr;
    editor.getRect(&rect);
    EXPECT_EQ(rect->right, 500);
    EXPECT_EQ(rect->bottom, 349);

    // Closed: posted, but older than what the effect holds at open.
    editor.setParameter(kSum, 0.0f);
    // Both posts are made while closed and are older than the effect's state; the panel that opens
    // later must show the effect's values, not these.
    editor.updateCountDisplay(9, 9);
    editor.idle();
    // No controls exist while closed, so idle has nothing to apply the post to.
    EXPECT_EQ(editor.getControlByTag(kSum), nullptr);

    editor.openOffscreen();
    ASSERT_NE(editor.getControlByTag(kSum), nullptr);
    // Sum Inputs shows the effect's 1.0 rather than the 0.0 posted before opening.
    EXPECT_EQ(editor.getControlByTag(kSum)->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(editor.getControlByTag(kCount)->getValue(), 0.4f);
    // Counter 2 and count 5 print as two zero-padded digits each.
    EXPECT_EQ(countText(editor), "02/05");
    editor.idle();
    // The idle after opening must not apply the 0.0 posted while closed.
    EXPECT_EQ(editor.getControlByTag(kSum)->getValue(), 1.0f) << "stale posts were dropped";
    EXPECT_EQ(countText(editor), "02/05");
}

TEST(EditorHandover, PostsWaitForIdleAndNeedAnOpenPanel) {
    FakeEditorEffect effect;
    effect.count = 16;
    OffscreenEditor editor(&effect);
    editor.openOffscreen();
    CControl* sum = editor.getControlByTag(kSum);

    editor.setParameter(kSum, 1.0f);
    // Tags 16 and -1 belong to no control in these tests; posting them must neither crash nor show
    // anywhere.
    editor.setParameter(16, 1.0f);
    editor.setParameter(-1, 1.0f);
    editor.updateCountDisplay(3, 16);
    editor.highlight(kInvert, true);
    // setParameter and the other posts only store the value; nothing reaches a view until the next
    // idle.
    EXPECT_EQ(sum->getValue(), 0.0f) << "not before idle";
    EXPECT_EQ(countText(editor), "00/16");
    EXPECT_EQ(editor.getHighlightedTag(), -1);
    editor.idle();
    EXPECT_EQ(sum->getValue(), 1.0f);
    // Idle both applies the value and redraws the control, so nothing is left dirty.
    EXPECT_FALSE(sum->isDirty()) << "idle redrew it";
    EXPECT_EQ(countText(editor), "03/16");
    EXPECT_EQ(editor.getHighlightedTag(), kInvert);

    // Only the latest of several posts shows; counts print whole past two digits.
    editor.updateCountDisplay(4, 16);
    // The second count post replaces the first instead of queuing after it, so 04/16 never shows;
    // 123 is printed in full rather than cut to two digits.
    editor.updateCountDisplay(123, 16);
    editor.highlight(kInvert, false);
    editor.idle();
    EXPECT_EQ(countText(editor), "123/16");
    EXPECT_EQ(editor.getHighlightedTag(), -1);

    // After close the views are gone; later posts and the idle after them must touch no view.
    editor.close();
    editor.setParameter(kSum, 0.0f);
    editor.updateCountDisplay(1, 16);
    editor.idle();  // nothing to show, nothing touched
    EXPECT_EQ(editor.getControlByTag(kSum), nullptr);
    EXPECT_EQ(editor.getViewByTag(OrbistoEditor::kCountDisplayTag), nullptr);
}

TEST(EditorHandover, ALearnGoingOnWhileClosedIsMarkedAtOpen) {
    FakeEditorEffect effect;
    OffscreenEditor editor(&effect);
    // The learn mark posted while closed is kept and applied when the panel opens; clearing it
    // while closed likewise leaves no mark at the next open.
    editor.highlight(kInvert, true);
    editor.idle();
    editor.openOffscreen();
    EXPECT_EQ(editor.getHighlightedTag(), kInvert);
    editor.close();
    editor.highlight(kInvert, false);
    editor.openOffscreen();
    EXPECT_EQ(editor.getHighlightedTag(), -1);
}

TEST(EditorHandover, EditsResetsAndLearnRequestsGoToTheEffect) {
    FakeEditorEffect effect;
    effect.counter = 4;
    effect.count = 8;
    OffscreenEditor editor(&effect);
    editor.openOffscreen();
    ASSERT_EQ(countText(editor), "04/08");

    // Mimics a user edit the way a control reports it: its value changes, then the editor is told.
    CControl* invert = editor.getControlByTag(kInvert);
    invert->setValue(1.0f);
    editor.valueChanged(invert);
    editor.beginEdit(kCount);
    editor.endEdit(kCount);
    // Ctrl+Shift+left returns 1 and sends one learn call; Ctrl or Shift alone returns 0 and sends
    // nothing.
    EXPECT_EQ(editor.controlModifierClicked(invert, kControl | kShift | kLButton), 1);
    EXPECT_EQ(editor.controlModifierClicked(invert, kControl | kLButton), 0);
    EXPECT_EQ(editor.controlModifierClicked(invert, kShift | kLButton), 0);
    // Value 0 from the count display's tag is taken as a reset request and reaches the effect as a
    // reset with index 0.
    editor.valueChanged(OrbistoEditor::kCountDisplayTag, 0.0f);  // the read-out's reset
    // The pan display's tag is no parameter, so it adds no call; that leaves exactly five.
    editor.valueChanged(OrbistoEditor::kPanDisplayTag, 0.5f);     // not a parameter

    ASSERT_EQ(effect.calls.size(), 5u);
    const std::vector<std::tuple<std::string, int32_t, float>> expected = {
        {"automate", kInvert, 1.0f}, {"begin", kCount, 0.0f}, {"end", kCount, 0.0f},
        {"learn", kInvert, 0.0f},    {"reset", 0, 0.0f},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(effect.calls[i].what, std::get<0>(expected[i])) << i;
        EXPECT_EQ(effect.calls[i].index, std::get<1>(expected[i])) << i;
        EXPECT_EQ(effect.calls[i].value, std::get<2>(expected[i])) << i;
    }
    // The reset clears the shown counter at once, without waiting for idle, while the total of 8
    // stays.
    EXPECT_EQ(countText(editor), "00/08") << "the reset shows at once, Trig Count stays";
}

TEST(EditorHandover, TheTriggerSourceDimsTheControlsItMakesMeaningless) {
    // E: full alpha and the mouse; D: alpha 50 (hidden for the menu) and no mouse.
    // Columns: free with Tempo Sync off, free with it on, audio, note trig,
    // note pos, pan cc.
    const struct Row {
        int32_t tag;
        const char* states;
    } table[] = {
        {0, "EEEEDD"},  {1, "EEEEDD"},  {2, "EEEEDD"},  {3, "DEEEDD"},  {4, "EEEEDD"},
        {5, "EEEEEE"},  {6, "EEEEDD"},  {9, "DDEEDD"},  {10, "DDEEDD"}, {11, "DDEEEE"},
        {12, "DDEEDD"}, {13, "DDEEDD"}, {14, "DDEEDD"}, {19, "DDEEDD"},
        // Never switched.
        {7, "EEEEEE"},  {8, "EEEEEE"},  {15, "EEEEEE"},
    };
    const struct Column {
        float source, sync;
    } columns[] = {{0, 0}, {0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}};
    FakeEditorEffect effect;
    OffscreenEditor editor(&effect);
    editor.openOffscreen();
    for (size_t col = 0; col < std::size(columns); ++col) {
        const Column& c = columns[col];
        // The editor reads the real values from the effect; the post carries the normalized value,
        // for example source 3 posts 0.75.
        effect.realValues[kSource] = c.source;
        effect.realValues[kSync] = c.sync;
        // A source from a state where everything was dimmed or everything lit.
        editor.setParameter(kSource, 0.25f * c.source);
        editor.idle();
        // SCOPED_TRACE adds the column, and below the row, to the message of any failed
        // expectation.
        SCOPED_TRACE(testing::Message() << "source " << c.source << " sync " << c.sync);
        for (const Row& row : table) {
            SCOPED_TRACE(testing::Message() << "tag " << row.tag);
            const bool enabled = row.states[col] == 'E';
            const uint8_t alpha = enabled ? 255 : 50;
            // The count read-out is looked up with getViewByTag and checked for mouse and alpha
            // directly.
            if (row.tag == OrbistoEditor::kCountDisplayTag) {
                auto* display = static_cast<CKROBCountDisplay*>(editor.getViewByTag(row.tag));
                EXPECT_EQ(display->getMouseEnabled(), enabled);
                EXPECT_EQ(display->getAlpha(), alpha);
                continue;
            }
            CControl* control = editor.getControlByTag(row.tag);
            EXPECT_EQ(control->getMouseEnabled(), enabled);
            // Controls that dim are checked for alpha; the menu is hidden instead when disabled,
            // and other kinds are checked for the mouse only.
            if (control->isTypeOf("CKRNeuNumerical")) {
                EXPECT_EQ(static_cast<CKRNeuNumerical*>(control)->getAlpha(), alpha);
            } else if (control->isTypeOf("CKROBCountSlider")) {
                EXPECT_EQ(static_cast<CKROBCountSlider*>(control)->getAlpha(), alpha);
            } else if (control->isTypeOf("COrbistoMenu")) {
                EXPECT_EQ(control->isVisible(), enabled);
            }
        }
        auto* display = editor.getControlByTag(OrbistoEditor::kPanDisplayTag);
        EXPECT_FALSE(display->getMouseEnabled()) << "the pan display never takes the mouse";
        EXPECT_TRUE(display->isVisible());
    }

    // In free mode Tempo Sync alone switches Start Phase.
    effect.realValues[kSource] = 0;
    // Cycling on, off, on checks that Start Phase follows Tempo Sync in both directions while the
    // source stays free.
    for (float sync : {1.0f, 0.0f, 1.0f}) {
        effect.realValues[kSync] = sync;
        editor.setParameter(kSync, sync);
        editor.idle();
        auto* startPhase = static_cast<CKRNeuNumerical*>(editor.getControlByTag(3));
        EXPECT_EQ(startPhase->getMouseEnabled(), sync > 0.5f);
        EXPECT_EQ(startPhase->getAlpha(), sync > 0.5f ? 255 : 50);
    }
}

TEST(EditorHandover, TempoSyncSwitchesTheRateReadOutInTheSamePass) {
    FakeEditorEffect effect;
    // Rate's free-mode range for the fake effect, with 2.5 inside it.
    effect.minimum[0] = 0.01f;
    effect.maximum[0] = 20.0f;
    effect.editorValues[0] = 2.5f;
    OffscreenEditor editor(&effect);
    editor.openOffscreen();
    auto* rate = static_cast<CKRNumericalDelayControl*>(editor.getControlByTag(0));
    ASSERT_EQ(rate->getSyncMode(), CKRNumericalDelayControl::kFree);
    EXPECT_EQ(rate->getValue(), 2.5f);

    // The effect now shows note value 7; a Rate posted in the old mode loses.
    effect.editorValues[0] = 7.0f;
    effect.editorValues[kSync] = 1.0f;
    effect.displayTexts[0] = "1/4";
    // Rate is posted first with 3.0 in the old mode; because Tempo Sync switches in the same idle,
    // the control takes the effect's current 7 instead.
    editor.setParameter(0, 3.0f);
    editor.setParameter(kSync, 1.0f);
    editor.idle();
    EXPECT_EQ(rate->getSyncMode(), CKRNumericalDelayControl::kSynced);
    EXPECT_EQ(rate->getValue(), 7.0f);
    EXPECT_EQ(rate->getMax(), 18.0f) << "drags over the note values";
    EXPECT_STREQ(rate->getText(), "1/4") << "drawn in the same idle";
    // Value, range and text were applied and drawn in the one idle, leaving no redraw pending.
    EXPECT_FALSE(rate->isDirty());

    effect.editorValues[0] = 2.5f;
    effect.displayTexts[0] = "02.50";
    // Switching back restores free mode with the effect's current 2.5 and its text.
    editor.setParameter(kSync, 0.0f);
    editor.idle();
    EXPECT_EQ(rate->getSyncMode(), CKRNumericalDelayControl::kFree);
    EXPECT_EQ(rate->getValue(), 2.5f);
    EXPECT_STREQ(rate->getText(), "02.50");
}

TEST(EditorHandover, AudioThreadPostsWhileTheUserInterfaceIdles) {
    // Every parameter of the panel, counts, learn marks and the pan display's
    // levels change on one thread while the other idles, ticks and draws.
    FakeEditorEffect effect;
    effect.count = 16;
    effect.useMenuEntries();
    OffscreenEditor editor(&effect);
    editor.openOffscreen();
    auto* display = static_cast<CKROBEyeCandy*>(editor.getControlByTag(OrbistoEditor::kPanDisplayTag));
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int i = 0; i < 20000; ++i) {
            // x steps through 0, 1/6, ..., 1 as i % 7 goes from 0 to 6.
            const float x = static_cast<float>(i % 7) / 6.0f;
            // i % 16 walks every tag from 0 to 15, so each parameter's post races the idle on the
            // other thread.
            editor.setParameter(i % 16, x);
            editor.setParameter(kInvert, (i % 2) ? 1.0f : 0.0f);
            editor.updateCountDisplay(i % 16, 16);
            editor.highlight(i % 16, (i % 3) != 0);
            // Relaxed stores order nothing between the nine levels, so the display may read any
            // mix of old and new values on a tick.
            for (int v = 0; v < 9; ++v) effect.displayState[v].store(x, std::memory_order_relaxed);
        }
        // These final posts, made after the loop, fix the state the assertions check once the last
        // idle has run.
        editor.setParameter(kInvert, 1.0f);
        editor.updateCountDisplay(7, 16);
        editor.highlight(kSum, true);
        effect.setLevels(0.5f);
        done = true;
    });
    while (!done) {
        editor.idle();
        // The timer message is delivered by hand so the display polls the levels as its own timer
        // would.
        display->notify(display->getTimer(), CVSTGUITimer::kMsgTimer);
    }
    audio.join();
    // One more idle and tick after join apply the last posts and levels with no race left.
    editor.idle();
    display->notify(display->getTimer(), CVSTGUITimer::kMsgTimer);
    EXPECT_EQ(editor.getControlByTag(kInvert)->getValue(), 1.0f);
    EXPECT_EQ(countText(editor), "07/16");
    EXPECT_EQ(editor.getHighlightedTag(), kSum);
    EXPECT_EQ(display->getCell(0, 15), 255);
}

}  // namespace
