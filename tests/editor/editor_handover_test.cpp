// What the effect tells the editor (parameters, counts, the learn mark) reaches
// the panel at idle and only while it is open; the panel opens on the effect's
// current state; edits, resets and learn requests go back through the effect's
// interface; the trigger source dims the count controls.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>

#include "editor/ckrob_count_display.h"
#include "editor/ckrob_count_slider.h"
#include "gui/ccontrol.h"
#include "tests/editor/offscreen_editor.h"

namespace {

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
    ERect* rect = nullptr;
    editor.getRect(&rect);
    EXPECT_EQ(rect->right, 500);
    EXPECT_EQ(rect->bottom, 349);

    // Closed: posted, but older than what the effect holds at open.
    editor.setParameter(kSum, 0.0f);
    editor.updateCountDisplay(9, 9);
    editor.idle();
    EXPECT_EQ(editor.getControlByTag(kSum), nullptr);

    editor.openOffscreen();
    ASSERT_NE(editor.getControlByTag(kSum), nullptr);
    EXPECT_EQ(editor.getControlByTag(kSum)->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(editor.getControlByTag(kCount)->getValue(), 0.4f);
    EXPECT_EQ(countText(editor), "02/05");
    editor.idle();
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
    editor.setParameter(16, 1.0f);
    editor.setParameter(-1, 1.0f);
    editor.updateCountDisplay(3, 16);
    editor.highlight(kInvert, true);
    EXPECT_EQ(sum->getValue(), 0.0f) << "not before idle";
    EXPECT_EQ(countText(editor), "00/16");
    EXPECT_EQ(editor.getHighlightedTag(), -1);
    editor.idle();
    EXPECT_EQ(sum->getValue(), 1.0f);
    EXPECT_FALSE(sum->isDirty()) << "idle redrew it";
    EXPECT_EQ(countText(editor), "03/16");
    EXPECT_EQ(editor.getHighlightedTag(), kInvert);

    // Only the latest of several posts shows; counts print whole past two digits.
    editor.updateCountDisplay(4, 16);
    editor.updateCountDisplay(123, 16);
    editor.highlight(kInvert, false);
    editor.idle();
    EXPECT_EQ(countText(editor), "123/16");
    EXPECT_EQ(editor.getHighlightedTag(), -1);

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

    CControl* invert = editor.getControlByTag(kInvert);
    invert->setValue(1.0f);
    editor.valueChanged(invert);
    editor.beginEdit(kCount);
    editor.endEdit(kCount);
    EXPECT_EQ(editor.controlModifierClicked(invert, kControl | kShift | kLButton), 1);
    EXPECT_EQ(editor.controlModifierClicked(invert, kControl | kLButton), 0);
    EXPECT_EQ(editor.controlModifierClicked(invert, kShift | kLButton), 0);
    editor.valueChanged(OrbistoEditor::kCountDisplayTag, 0.0f);  // the read-out's reset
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
    EXPECT_EQ(countText(editor), "00/08") << "the reset shows at once, Trig Count stays";
}

TEST(EditorHandover, TheTriggerSourceDimsTheCountControlsAndTheSwitches) {
    struct Case {
        float source;
        float sync;
        bool counting;  // count slider, count read-out, Trig Invert
        bool syncUsable;
    };
    const Case cases[] = {
        {0, 0, false, true}, {0, 1, false, true}, {1, 0, true, true},
        {2, 1, true, true},  {3, 0, false, false}, {4, 1, false, false},
    };
    FakeEditorEffect effect;
    OffscreenEditor editor(&effect);
    editor.openOffscreen();
    for (const Case& c : cases) {
        effect.realValues[kSource] = c.source;
        effect.realValues[kSync] = c.sync;
        editor.setParameter(kSource, c.source * 0.25f);
        editor.idle();
        auto* slider = static_cast<CKROBCountSlider*>(editor.getControlByTag(kCount));
        auto* display =
            static_cast<CKROBCountDisplay*>(editor.getViewByTag(OrbistoEditor::kCountDisplayTag));
        SCOPED_TRACE(testing::Message() << "source " << c.source << " sync " << c.sync);
        EXPECT_EQ(slider->getMouseEnabled(), c.counting);
        EXPECT_EQ(display->getMouseEnabled(), c.counting);
        EXPECT_EQ(display->getAlpha(), c.counting ? 255 : 50);
        EXPECT_EQ(editor.getControlByTag(kInvert)->getMouseEnabled(), c.counting);
        EXPECT_EQ(editor.getControlByTag(kSync)->getMouseEnabled(), c.syncUsable);
        EXPECT_TRUE(editor.getControlByTag(kSum)->getMouseEnabled()) << "never switched";
    }
}

TEST(EditorHandover, AudioThreadPostsWhileTheUserInterfaceIdles) {
    FakeEditorEffect effect;
    effect.count = 16;
    OffscreenEditor editor(&effect);
    editor.openOffscreen();
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int i = 0; i < 20000; ++i) {
            editor.setParameter(kInvert, (i % 2) ? 1.0f : 0.0f);
            editor.updateCountDisplay(i % 16, 16);
            editor.highlight(i % 16, (i % 3) != 0);
        }
        editor.setParameter(kInvert, 1.0f);
        editor.updateCountDisplay(7, 16);
        editor.highlight(kSum, true);
        done = true;
    });
    while (!done) editor.idle();
    audio.join();
    editor.idle();
    EXPECT_EQ(editor.getControlByTag(kInvert)->getValue(), 1.0f);
    EXPECT_EQ(countText(editor), "07/16");
    EXPECT_EQ(editor.getHighlightedTag(), kSum);
}

}  // namespace
