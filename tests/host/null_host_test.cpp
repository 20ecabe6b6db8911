// An effect whose host gave no callback: every request answers its default.
#include <gtest/gtest.h>

#include "engine/orbisto.h"

TEST(NullHost, EveryRequestFallsBackToItsDefault) {
    // The host callback is null, so every request below takes the effect's own fallback instead of
    // asking a host.
    Orbisto effect(nullptr);
    EXPECT_EQ(effect.getMasterVersion(), 1);
    EXPECT_EQ(effect.getCurrentUniqueId(), 0);
    EXPECT_TRUE(effect.isInputConnected(0));
    EXPECT_TRUE(effect.isInputConnected(1));
    EXPECT_TRUE(effect.isOutputConnected(0));
    EXPECT_EQ(effect.getTimeInfo(kVstPpqPosValid | kVstTempoValid), nullptr);
    EXPECT_EQ(effect.wantEvents(1), 0);
    EXPECT_FALSE(effect.beginEdit(0));
    EXPECT_FALSE(effect.endEdit(0));
    EXPECT_FALSE(effect.ioChanged());
    EXPECT_FALSE(effect.sizeWindow(500, 349));
    EXPECT_FALSE(effect.updateDisplay());
    EXPECT_EQ(effect.updateBlockSize(), 1024);
    EXPECT_DOUBLE_EQ(effect.updateSampleRate(), 44100.0);
    // These calls return nothing. The check is only that they run without a host.
    effect.masterIdle();
    effect.resume();
    effect.setParameterAutomated(0, 0.5f);

    // The dispatcher works without a host too.
    AEffect* e = effect.getAeffect();
    // The call goes through the AEffect record's function pointer, as a host would make it. The
    // version answer matches the one the hosted plug-in gives.
    EXPECT_EQ(e->dispatcher(e, effGetVstVersion, 0, 0, nullptr, 0.0f), 2400);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
}

TEST(NullHost, FlagSettersSetAndClear) {
    Orbisto effect(nullptr);
    AEffect* e = effect.getAeffect();
    // Flags are compared with the starting set, so each setter is shown to touch only its own bit
    // and to clear it again.
    const int32_t before = e->flags;
    const struct {
        // A pointer to a bool setter of AudioEffect, called on the effect as (effect.*setter)(on).
        void (AudioEffect::*setter)(bool);
        int32_t flag;
    } cases[] = {
        {&AudioEffect::hasVu, effFlagsHasVu},
        {&AudioEffect::hasClip, effFlagsHasClip},
        {&AudioEffect::canMono, effFlagsCanMono},
        {&AudioEffect::programsAreChunks, effFlagsProgramChunks},
        {&AudioEffect::canDoubleReplacing, effFlagsCanDoubleReplacing},
    };
    for (const auto& c : cases) {
        (effect.*c.setter)(true);
        EXPECT_EQ(e->flags, before | c.flag);
        (effect.*c.setter)(false);
        EXPECT_EQ(e->flags, before);
    }
    effect.isSynth(true);
    // isSynth shows in the category answer: 2 while set, 0 after clearing.
    EXPECT_EQ(effect.getPlugCategory(), 2);
    effect.isSynth(false);
    EXPECT_EQ(effect.getPlugCategory(), 0);
}
