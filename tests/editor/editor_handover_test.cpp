// Parameter changes from any thread reach the panel's controls at idle, never before.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editor/orbisto_editor.h"
#include "gui/ccontrol.h"
#include "gui/cframe.h"

namespace {

// The editor's panel in an offscreen frame, without an effect or a window.
struct OffscreenEditor : OrbistoEditor {
    OffscreenEditor() : OrbistoEditor(nullptr) {}
    void openOffscreen() {
        attachFrame(new CFrame(CRect(0, 0, rect.right, rect.bottom), nullptr, this));
    }
};

TEST(EditorHandover, ValuesWaitForIdleAndOnlyTouchOpenPanels) {
    OffscreenEditor editor;
    ERect* rect = nullptr;
    editor.getRect(&rect);
    EXPECT_EQ(rect->right, 500);
    EXPECT_EQ(rect->bottom, 349);
    editor.setParameter(15, 1.0f);  // closed: kept, but nothing to show yet
    editor.idle();

    editor.openOffscreen();
    for (int32_t tag : {OrbistoEditor::kTempoSyncTag, OrbistoEditor::kSumInputsTag,
                        OrbistoEditor::kTrigInvertTag})
        ASSERT_NE(editor.getControlByTag(tag), nullptr) << tag;
    EXPECT_EQ(editor.getControlByTag(0), nullptr) << "later panels add the read-outs";
    CControl* sum = editor.getControlByTag(OrbistoEditor::kSumInputsTag);
    EXPECT_EQ(sum->getValue(), 0.0f) << "a change queued while closed is stale after open";

    editor.setParameter(OrbistoEditor::kSumInputsTag, 1.0f);
    editor.setParameter(16, 1.0f);
    editor.setParameter(-1, 1.0f);
    EXPECT_EQ(sum->getValue(), 0.0f) << "not before idle";
    editor.idle();
    EXPECT_EQ(sum->getValue(), 1.0f);
    EXPECT_FALSE(sum->isDirty()) << "idle redrew it";

    editor.close();
    editor.setParameter(OrbistoEditor::kSumInputsTag, 0.0f);
    editor.idle();
    EXPECT_EQ(editor.getControlByTag(OrbistoEditor::kSumInputsTag), nullptr);
}

TEST(EditorHandover, AudioThreadChangesWhileTheUserInterfaceIdles) {
    OffscreenEditor editor;
    editor.openOffscreen();
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int i = 0; i < 20000; ++i)
            editor.setParameter(OrbistoEditor::kTrigInvertTag, (i % 2) ? 1.0f : 0.0f);
        editor.setParameter(OrbistoEditor::kTrigInvertTag, 1.0f);
        done = true;
    });
    while (!done) editor.idle();
    audio.join();
    editor.idle();
    EXPECT_EQ(editor.getControlByTag(OrbistoEditor::kTrigInvertTag)->getValue(), 1.0f);
}

}  // namespace
