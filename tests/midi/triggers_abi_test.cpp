// Triggers and MIDI events as a host delivers them: note and audio triggers,
// counting, the two direct pan modes, and the messages that must change nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/midi/midi_rig.h"

using namespace midi_rig;

namespace {
// In the trigger modes an idle envelope leaves both positions at their ends:
// the first left and the last right entry of the equal-power law.
constexpr float kIdleLeft = 1.0f;
constexpr float kIdleRight = 0.999999f;
constexpr float kQuiet = 0.1f;  // below the -6 dB threshold
constexpr float kLoud = 1.0f;
constexpr float kMoved = 0.01f;
constexpr float kSettled = 1e-4f;
}  // namespace

TEST(NoteTriggers, EveryNthNoteFires) {
    for (int count : {3, 4}) {
        Rig rig;
        rig.neutral();
        rig.set(P::kTrigSource, 2);  // note trig
        rig.set(P::kTrigCount, static_cast<float>(count));
        EXPECT_LT(maxDistance(rig.run(4410), kIdleLeft, kIdleRight, 2205), kSettled);
        for (int note = 1; note <= count; ++note) {
            rig.send({noteOn(60, 100)});
            const Gains after = rig.run(2205);
            const bool fired = maxDistance(after, kIdleLeft, kIdleRight) > kMoved;
            EXPECT_EQ(fired, note == count) << "count " << count << ", note " << note;
        }
        // After the firing the envelope ends and the gains come back to rest.
        EXPECT_LT(maxDistance(rig.run(8820), kIdleLeft, kIdleRight, 4410), kSettled);
    }
}

TEST(NoteTriggers, NotesThatMustNotTrigger) {
    Rig rig;
    rig.neutral();
    rig.set(P::kTrigSource, 2);
    rig.run(4410);
    // Velocity 0 (a note-off in disguise), note-offs, controllers, pitch bend,
    // aftertouch and system messages, on any channel.
    rig.send({noteOn(60, 0), noteOn(61, 0, 9), noteOff(60), cc(64, 127), {0, 0xE0, 0, 127},
              {0, 0xD0, 100, 0}, {0, 0xA0, 60, 100}, {0, 0xC0, 5, 0}, {0, 0xF8, 0, 0}});
    EXPECT_LT(maxDistance(rig.run(4410), kIdleLeft, kIdleRight), kSettled);
    // Any channel triggers; several note-ons before a block are one trigger.
    rig.set(P::kTrigCount, 2);
    rig.send({noteOn(60, 1, 15), noteOn(62, 127, 3)});
    EXPECT_LT(maxDistance(rig.run(2205), kIdleLeft, kIdleRight), kSettled);
    rig.send({noteOn(60, 1, 15)});
    EXPECT_GT(maxDistance(rig.run(2205), kIdleLeft, kIdleRight), kMoved);
}

// The gain path depends on the input only through the audio trigger, so two
// inputs that give the same triggers give the same gains sample by sample.
TEST(AudioTrigger, SustainedLevelTriggersOnce) {
    auto gainsFor = [](const std::vector<Stretch>& input) {
        Rig rig;
        rig.neutral();
        rig.set(P::kTrigSource, 1);  // audio
        rig.set(P::kTrigTime, 100.0f);
        return rig.run(input);
    };
    const Gains quietStart = gainsFor({{4410, kQuiet}});
    EXPECT_LT(maxDistance(quietStart, kIdleLeft, kIdleRight, 2205), kSettled) << "below threshold";

    const Gains sustained = gainsFor({{4410, kQuiet}, {44100, kLoud}});
    const Gains burst = gainsFor({{4410, kQuiet}, {220, kLoud}, {43880, kQuiet}});
    EXPECT_GT(maxDistance(sustained, kIdleLeft, kIdleRight, 4410), kMoved) << "the rise triggers";
    EXPECT_LT(maxDifference(sustained, burst), 1e-6f) << "no second trigger while the level stays up";
    EXPECT_LT(maxDistance(sustained, kIdleLeft, kIdleRight, 4410 + 22050), kSettled);
}

TEST(AudioTrigger, NextTriggerNeedsAFallAndAFinishedEnvelope) {
    auto gainsFor = [](const std::vector<Stretch>& input) {
        Rig rig;
        rig.neutral();
        rig.set(P::kTrigSource, 1);
        rig.set(P::kTrigTime, 100.0f);  // envelope: 1 + 100 + 100 ms
        return rig.run(input);
    };
    const int32_t lead = 4410 + 220;
    // Falling below the threshold for 30 ms while the envelope still runs: no trigger.
    const Gains early = gainsFor({{4410, kQuiet}, {220, kLoud}, {1323, kQuiet}, {22050, kLoud}});
    const Gains single = gainsFor({{4410, kQuiet}, {220, kLoud}, {1323, kQuiet}, {22050, kQuiet}});
    EXPECT_GT(maxDistance(single, kIdleLeft, kIdleRight, lead), kMoved);
    EXPECT_LT(maxDifference(early, single), 1e-6f);
    // Once the envelope has finished, the next rise triggers again.
    const int32_t rest = 13230;
    const Gains late = gainsFor({{4410, kQuiet}, {220, kLoud}, {rest, kQuiet}, {22050, kLoud}});
    const Gains lateSingle = gainsFor({{4410, kQuiet}, {220, kLoud}, {rest, kQuiet}, {22050, kQuiet}});
    Gains before = late;
    before.left.resize(lead + rest);
    before.right.resize(lead + rest);
    EXPECT_LT(maxDifference(before, lateSingle), 1e-6f);
    EXPECT_GT(maxDifference(late, lateSingle, lead + rest), kMoved);
}

TEST(DirectModes, NotePositionGlidesToTheNote) {
    Rig rig;
    rig.neutral();
    rig.set(P::kTrigSource, 3);  // note pos
    rig.set(P::kTrigAttack, 100.0f);
    const Gains centre = rig.run(44100);
    const float centreLeft = centre.left.back(), centreRight = centre.right.back();
    EXPECT_NEAR(centreLeft, centreRight, 0.01f) << "starts in the middle";

    rig.send({noteOn(127, 90)});
    const Gains glide = rig.run(88200);
    // A glide, not a jump: part of the way after 10 ms, monotonic, then at the right end.
    EXPECT_GT(glide.right[441], centreRight + 0.01f);
    EXPECT_LT(glide.right[441], 0.9f);
    for (size_t i = 1; i < glide.size(); ++i) ASSERT_GE(glide.right[i], glide.right[i - 1]);
    EXPECT_NEAR(glide.right.back(), 1.0f, 1e-3f);
    EXPECT_NEAR(glide.left.back(), 0.0f, 0.01f);

    // Velocity 0, note-offs and controllers leave the position alone.
    rig.send({noteOn(0, 0), noteOff(0), cc(10, 0)});
    EXPECT_LT(maxDistance(rig.run(4410), glide.left.back(), glide.right.back()), 1e-6f);

    rig.send({noteOn(0, 1)});
    const Gains back = rig.run(88200);
    EXPECT_NEAR(back.left.back(), 1.0f, 1e-3f);
    EXPECT_NEAR(back.right.back(), 0.0f, 0.01f);
}

TEST(DirectModes, PanControllerGlidesAndOnlyController10Counts) {
    Rig rig;
    rig.neutral();
    rig.set(P::kTrigSource, 4);  // pan cc
    rig.set(P::kTrigAttack, 50.0f);
    const Gains centre = rig.run(22050);
    rig.send({cc(11, 0), cc(123, 0), cc(126, 0), noteOn(0, 100)});
    EXPECT_LT(maxDistance(rig.run(4410), centre.left.back(), centre.right.back()), 1e-6f);

    rig.send({cc(10, 0, 5)});
    const Gains glide = rig.run(88200);
    EXPECT_LT(glide.left[441], 0.99f);
    for (size_t i = 1; i < glide.size(); ++i) ASSERT_GE(glide.left[i], glide.left[i - 1]);
    EXPECT_NEAR(glide.left.back(), 1.0f, 1e-3f);
    EXPECT_NEAR(glide.right.back(), 0.0f, 0.01f);
}

TEST(LearnedControllers, MoveTheirParametersButNotTheHost) {
    // Depth follows controllers 7 and 10, Rate follows 7; 123 and 126 are in the
    // file but never reach the map.
    Rig rig("2 7\n0 7\n2 10\n2 123\n2 126\n");
    rig.neutral();
    rig.plugin().clearRequests();
    rig.send({cc(7, 0)});
    EXPECT_EQ(rig.plugin().getParameter(P::kDepth), 0.0f);
    EXPECT_EQ(rig.plugin().getParameter(P::kRate), 0.0f);
    rig.send({cc(7, 127)});
    EXPECT_EQ(rig.plugin().getParameter(P::kDepth), 1.0f);
    EXPECT_EQ(rig.plugin().getParameter(P::kRate), 1.0f);
    rig.send({cc(123, 0), cc(126, 0)});
    EXPECT_EQ(rig.plugin().getParameter(P::kDepth), 1.0f);
    EXPECT_EQ(rig.plugin().requestCount(audioMasterAutomate), 0);

    // With "pan cc", controller 10 both moves its parameters and sets the position.
    rig.set(P::kTrigSource, 4);
    rig.set(P::kTrigAttack, 0.0f);
    rig.send({cc(10, 64)});
    EXPECT_NEAR(rig.plugin().getParameter(P::kDepth), 64.0f / 127.0f, 1e-6f);
    const Gains moved = rig.run(22050);
    EXPECT_NEAR(moved.left.back(), moved.right.back(), 0.02f);
}
