// AEffGUIEditor: rectangle, idle pacing with an injected clock, re-entry guard,
// drawing, keys, knob mode and gestures reaching the host.
#include <gtest/gtest.h>

#include <vector>

#include "gui/cframe.h"
#include "host/audio_effect_x.h"
#include "widgets/aeff_gui_editor.h"

namespace {

// Time moves only when a test sets ticks. sleep records how long was asked for without advancing
// the clock.
struct FakeClock : platform::Clock {
    uint32_t ticks = 1000;
    std::vector<uint32_t> sleeps;
    uint32_t now() override { return ticks; }
    void sleep(uint32_t ms) override { sleeps.push_back(ms); }
};

struct CountingFrame : CFrame {
    int idles = 0;
    std::vector<CRect> drawn;
    CountingFrame(VSTGUIEditorInterface* editor) : CFrame(CRect(0, 0, 50, 40), nullptr, editor) {}
    void idle() override {
        ++idles;
        CFrame::idle();
    }
    void drawRect(CDrawContext* context, const CRect& r) override {
        drawn.push_back(r);
        CFrame::drawRect(context, r);
    }
};

// Gives the editor a 50x40 rectangle and lets tests attach and detach a frame. due exposes
// lastTicks, which IdlePacing reads as the time the next idle pass is due.
struct TestEditor : AEffGUIEditor {
    TestEditor(AudioEffect* effect, platform::Clock& clock) : AEffGUIEditor(effect, clock) {
        rect.right = 50;
        rect.bottom = 40;
    }
    ~TestEditor() override { detach(); }
    CountingFrame* attach() {
        auto* f = new CountingFrame(this);
        frame = f;
        return f;
    }
    void detach() {
        if (frame) frame->forget();
        frame = nullptr;
    }
    uint32_t due() const { return lastTicks; }
};

struct TestEffect : AudioEffectX {
    static std::vector<std::pair<int32_t, int32_t>> requests;  // opcode, index
    static TestEffect* current;
    // The callback is a plain function, so the request log and the effect it reaches live in
    // statics; the log is cleared in SetUp and the effect is set by the constructor.
    static intptr_t host(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float) {
        requests.push_back({opcode, index});
        // A host that turns master idle into editor idle.
        if (opcode == audioMasterIdle && current && current->getEditor())
            current->getEditor()->idle();
        return opcode == audioMasterVersion ? 2400 : 0;
    }
    TestEffect() : AudioEffectX(host, 1, 16) { current = this; }
    ~TestEffect() override { current = nullptr; }
    void processReplacing(float**, float**, int32_t) override {}
};
std::vector<std::pair<int32_t, int32_t>> TestEffect::requests;
TestEffect* TestEffect::current = nullptr;

struct EditorBase : ::testing::Test {
    // Declared before editor, so clock and effect exist when the editor is built. The clock is
    // destroyed after the effect that owns the editor.
    FakeClock clock;
    TestEffect effect;
    TestEditor* editor = new TestEditor(&effect, clock);  // owned by the effect
    void SetUp() override { TestEffect::requests.clear(); }
};

// getRect hands out the same ERect before and after a frame is attached, and through the
// dispatcher too. A null out-pointer is accepted.
TEST_F(EditorBase, RegistersWithTheEffectAndAnswersItsRectAnyTime) {
    EXPECT_EQ(effect.getEditor(), editor);
    EXPECT_TRUE(effect.getAeffect()->flags & effFlagsHasEditor);
    ERect* first = nullptr;
    ERect* second = nullptr;
    EXPECT_TRUE(editor->getRect(&first));
    editor->attach();
    EXPECT_TRUE(editor->getRect(&second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->right, 50);
    EXPECT_EQ(first->bottom, 40);
    EXPECT_EQ(effect.dispatcher(effEditGetRect, 0, 0, &second, 0), 1);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(editor->getRect(nullptr));
}

// Each pass idles the frame, sends audioMasterIdle and sets the next due time 100 ms on. 54 ms
// early costs a 4 ms sleep and then a pass, 55 ms early gives only a sleep, and a late call passes
// at once. Three passes make three audioMasterIdle requests.
TEST_F(EditorBase, IdlePacing) {
    CountingFrame* frame = editor->attach();
    EXPECT_EQ(editor->due(), 1000u);

    editor->doIdleStuff();  // at the due time: no sleep, a pass
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(frame->idles, 1);
    EXPECT_EQ(editor->due(), 1100u);

    clock.ticks = 1046;  // 54 ms early: sleep, then the pass
    editor->doIdleStuff();
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{4});
    EXPECT_EQ(frame->idles, 2);
    EXPECT_EQ(editor->due(), 1150u) << "100 ms after the tick read, plus the 4 ms slept";

    clock.ticks = 1095;  // 55 ms early: sleep and nothing else
    editor->doIdleStuff();
    EXPECT_EQ(clock.sleeps.size(), 2u);
    EXPECT_EQ(frame->idles, 2);
    EXPECT_EQ(editor->due(), 1150u);

    clock.ticks = 1400;  // late: a pass without sleeping
    editor->doIdleStuff();
    EXPECT_EQ(clock.sleeps.size(), 2u);
    EXPECT_EQ(frame->idles, 3);
    EXPECT_EQ(editor->due(), 1500u);
    int masterIdles = 0;
    for (auto& r : TestEffect::requests) masterIdles += r.first == audioMasterIdle;
    EXPECT_EQ(masterIdles, 3);
}

// The host answers audioMasterIdle by idling the editor, which would re-enter the pass. The guard
// keeps it to one frame idle per pass, while an effEditIdle outside a pass still idles.
TEST_F(EditorBase, HostIdleDuringMasterIdleDoesNothing) {
    CountingFrame* frame = editor->attach();
    editor->doIdleStuff();  // the host answers master idle with editor idle
    EXPECT_EQ(frame->idles, 1) << "only the pass itself";
    effect.dispatcher(effEditIdle, 0, 0, nullptr, 0);
    EXPECT_EQ(frame->idles, 2) << "outside the pass the host's idle works";
    editor->detach();
    editor->idle();  // closed: harmless
    editor->doIdleStuff();
}

// Reversed corners come out ordered: top 30/bottom 10 and left 40/right 20 give CRect(20, 10, 40,
// 30). No rectangle means the whole 50x40 frame is drawn.
TEST_F(EditorBase, DrawNormalisesTheRectangle) {
    editor->draw(nullptr);  // closed: nothing
    CountingFrame* frame = editor->attach();
    ERect reversed{30, 40, 10, 20};  // top, left, bottom, right
    editor->draw(&reversed);
    editor->draw(nullptr);
    ASSERT_EQ(frame->drawn.size(), 2u);
    EXPECT_EQ(frame->drawn[0], CRect(20, 10, 40, 30));
    EXPECT_EQ(frame->drawn[1], CRect(0, 0, 50, 40));
}

struct KeyView : CView {
    KeyView() : CView(CRect(0, 0, 5, 5)) {}
    // Accepts only 'a' (returns 1) and declines every other key (returns -1), so the editor's
    // boolean answers can be told apart.
    int32_t onKeyDown(VstKeyCode& key) override { return key.character == 'a' ? 1 : -1; }
};

TEST_F(EditorBase, KeysReachTheFrame) {
    VstKeyCode key{'a', 0, 0};
    // With no frame attached, keys are not taken.
    EXPECT_FALSE(editor->onKeyDown(key));
    EXPECT_FALSE(editor->onKeyUp(key));
    CountingFrame* frame = editor->attach();
    frame->addView(new KeyView);
    EXPECT_TRUE(editor->onKeyDown(key));
    VstKeyCode other{'b', 0, 0};
    EXPECT_FALSE(editor->onKeyDown(other));
    // KeyView does not handle key-up, so even 'a' comes back untaken.
    EXPECT_FALSE(editor->onKeyUp(key));
}

// Knob mode is held once for the whole process. Setting it through one editor, or through the
// other effect's dispatcher with the mode in the value argument, shows in both editors.
TEST_F(EditorBase, KnobModeIsProcessWide) {
    FakeClock otherClock;
    TestEffect otherEffect;
    auto* other = new TestEditor(&otherEffect, otherClock);
    EXPECT_TRUE(editor->setKnobMode(1));
    EXPECT_EQ(other->getKnobMode(), 1);
    EXPECT_EQ(otherEffect.dispatcher(effSetEditKnobMode, 0, 2, nullptr, 0), 1);
    EXPECT_EQ(editor->getKnobMode(), 2);
    CountingFrame* frame = editor->attach();
    EXPECT_EQ(frame->getKnobMode(), 2) << "frames ask their editor";
    // Put back to 0 so the shared mode does not carry into later tests.
    editor->setKnobMode(0);
}

TEST_F(EditorBase, GesturesReachTheHost) {
    CountingFrame* frame = editor->attach();
    // The begin and end of an edit reach the host as audioMasterBeginEdit and audioMasterEndEdit
    // with the tag as index, and nothing else is sent.
    frame->beginEdit(14);
    frame->endEdit(14);
    ASSERT_EQ(TestEffect::requests.size(), 2u);
    EXPECT_EQ(TestEffect::requests[0], std::make_pair(int32_t{audioMasterBeginEdit}, 14));
    EXPECT_EQ(TestEffect::requests[1], std::make_pair(int32_t{audioMasterEndEdit}, 14));
}

}  // namespace
