// The controller map and the learn state machine, driven without an effect.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/midi_learn.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;  // (parameter, controller) in map order

// Lists the pairs in the map's own iteration order.
Pairs pairsOf(const MidiAssignmentMap& map) {
    Pairs pairs;
    for (size_t i = 0; i < map.size(); ++i) pairs.emplace_back(map[i].parameter, map[i].controller);
    return pairs;
}

// Records every callback: parameter moves, highlights written as "index+" for on and "index-" for
// off, and a copy of each map handed over for saving.
class RecordingTarget : public MidiLearnTarget {
public:
    void setParameterFromController(int32_t index, float normalized) override {
        parameterCalls.emplace_back(index, normalized);
    }
    void highlight(int32_t index, bool on) override {
        highlights.push_back(std::to_string(index) + (on ? "+" : "-"));
    }
    void saveAssignments(const MidiAssignmentMap& copy) override { saves.push_back(pairsOf(copy)); }

    std::vector<std::pair<int, float>> parameterCalls;
    std::vector<std::string> highlights;
    std::vector<Pairs> saves;
};

class MidiLearnTest : public ::testing::Test {
protected:
    // lastLearnController is global to all MidiLearn instances, so it is cleared before each test.
    void SetUp() override { lastLearnController.store(kNoLearnController); }
    void cc(int controller, int value = 64) { learn.handleControlChange(controller, value, target); }

    MidiLearn learn;
    RecordingTarget target;
};

}  // namespace

// insert takes the controller first and the parameter second.
TEST(MidiAssignmentMapTest, KeepsControllerOrderThenInsertionOrder) {
    MidiAssignmentMap map;
    EXPECT_TRUE(map.insert(74, 0));
    EXPECT_TRUE(map.insert(7, 5));
    EXPECT_TRUE(map.insert(7, 2));
    EXPECT_TRUE(map.insert(-56, 1));
    EXPECT_TRUE(map.insert(7, 9));
    // Pairs are ordered by signed controller, so −56 comes first. Within one controller they keep
    // insertion order: parameters 5, 2, 9 on controller 7.
    EXPECT_EQ(pairsOf(map), (Pairs{{1, -56}, {5, 7}, {2, 7}, {9, 7}, {0, 74}}));

    std::vector<int> driven;
    map.forEachParameter(7, [&](int32_t p) { driven.push_back(p); });
    EXPECT_EQ(driven, (std::vector<int>{5, 2, 9}));

    EXPECT_FALSE(map.insert(7, 2)) << "a pair is held once";
    // Only parameters 0..15 are accepted. 16 and −1 are refused, just like a duplicate pair.
    EXPECT_FALSE(map.insert(7, 16)) << "no such parameter";
    EXPECT_FALSE(map.insert(7, -1));
    EXPECT_TRUE(map.removeFirst(7, 2));
    EXPECT_FALSE(map.removeFirst(7, 2));
    EXPECT_TRUE(map.insert(7, 2));
    // After removal and reinsertion, (7, 2) moves behind (7, 9), its new place in insertion order.
    EXPECT_EQ(pairsOf(map), (Pairs{{1, -56}, {5, 7}, {9, 7}, {2, 7}, {0, 74}}));

    map.insert(74, 5);
    // Removes both pairs of parameter 5, (7, 5) and (74, 5), and returns how many it removed.
    EXPECT_EQ(map.removeParameter(5), 2);
    EXPECT_EQ(pairsOf(map), (Pairs{{1, -56}, {9, 7}, {2, 7}, {0, 74}}));
    EXPECT_FALSE(map.contains(74, 5));

    MidiAssignmentMap copy;
    copy = map;
    EXPECT_EQ(pairsOf(copy), pairsOf(map));
    EXPECT_TRUE(copy.contains(7, 9));
    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_FALSE(copy.contains(7, 9));
}

TEST(MidiAssignmentMapTest, HoldsEveryDistinctPair) {
    MidiAssignmentMap map;
    for (int c = -128; c < 128; ++c)
        for (int p = 15; p >= 0; --p) ASSERT_TRUE(map.insert(static_cast<int8_t>(c), p));
    EXPECT_EQ(map.size(), MidiAssignmentMap::kCapacity);
    EXPECT_EQ(map[0].controller, -128);
    EXPECT_EQ(map[0].parameter, 15);
}

TEST_F(MidiLearnTest, AssignedControllersMoveTheirParametersInOrder) {
    learn.assignments().insert(7, 3);
    learn.assignments().insert(7, 1);
    learn.assignments().insert(8, 2);
    cc(7, 127);
    cc(9, 10);
    cc(7 + 128, 0);  // a stray top bit is masked off
    ASSERT_EQ(target.parameterCalls.size(), 4u);
    // The calls run in insertion order: parameters 3 and 1 at 1.0 for value 127, then both again
    // at 0.0. Controller 9 has no pairs and moves nothing.
    EXPECT_EQ(target.parameterCalls[0], std::make_pair(3, 1.0f));
    EXPECT_EQ(target.parameterCalls[1].first, 1);
    EXPECT_EQ(target.parameterCalls[2], std::make_pair(3, 0.0f));
    EXPECT_TRUE(target.saves.empty());
    EXPECT_EQ(lastLearnController.load(), kNoLearnController) << "only listening records controllers";
}

TEST_F(MidiLearnTest, LearnSequences) {
    struct Step {
        char kind;  // 'L' startMidiLearn(arg), 'C' control change arg
        int arg;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Pairs finalMap;
        size_t saves;
        std::vector<std::string> highlights;
        int learnState = 0;
    };
    // "the same pair twice": the second learn arms 9 and then 7, and 7 7 completes it. The
    // existing pair is not duplicated, yet a save still happens. "switching control": asking for 4
    // while 2 is being learned turns 2's highlight off and 4's on instead of forgetting. Parameter
    // 17 is refused outright: no highlight, no learn state.
    const std::vector<Case> cases = {
        {"one message only arms", {{'L', 2}, {'C', 7}}, {}, 0, {"2+"}, 1},
        {"7 7 assigns 7", {{'L', 2}, {'C', 7}, {'C', 7}}, {{2, 7}}, 1, {"2+", "2-"}},
        {"7 8 8 assigns 8", {{'L', 2}, {'C', 7}, {'C', 8}, {'C', 8}}, {{2, 8}}, 1, {"2+", "2-"}},
        {"the same pair twice stays one entry",
         {{'L', 2}, {'C', 7}, {'C', 7}, {'L', 2}, {'C', 9}, {'C', 7}, {'C', 7}},
         {{2, 7}}, 2, {"2+", "2-", "2+", "2-"}},
        {"a controller drives several parameters",
         {{'L', 2}, {'C', 7}, {'C', 7}, {'L', 0}, {'C', 7}, {'C', 7}},
         {{2, 7}, {0, 7}}, 2, {"2+", "2-", "0+", "0-"}},
        {"switching control moves the highlight",
         {{'L', 2}, {'L', 4}, {'C', 7}, {'C', 7}}, {{4, 7}}, 1, {"2+", "2-", "4+", "4-"}},
        {"not a parameter", {{'L', 17}, {'C', 7}, {'C', 7}}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        MidiLearn fresh;
        RecordingTarget recorder;
        lastLearnController.store(kNoLearnController);
        for (const Step& s : c.steps) {
            if (s.kind == 'L') fresh.startMidiLearn(s.arg, recorder);
            else fresh.handleControlChange(s.arg, 64, recorder);
            // Pending forgets are applied after every step, as the effect would at its next use of
            // the map.
            fresh.applyPendingForgets(recorder);
        }
        EXPECT_EQ(pairsOf(fresh.assignments()), c.finalMap) << c.name;
        EXPECT_EQ(recorder.saves.size(), c.saves) << c.name;
        if (!recorder.saves.empty()) {
            EXPECT_EQ(recorder.saves.back(), c.finalMap) << c.name;
        }
        EXPECT_EQ(recorder.highlights, c.highlights) << c.name;
        EXPECT_EQ(fresh.learnState(), c.learnState) << c.name;
        EXPECT_TRUE(recorder.parameterCalls.empty()) << c.name << ": learning moves no parameter";
    }
}

TEST_F(MidiLearnTest, AskingTwiceForgetsEveryTieOfTheParameter) {
    learn.assignments().insert(7, 2);
    learn.assignments().insert(9, 2);
    learn.assignments().insert(9, 3);
    // While parameter 2 is being learned, a second request for it cancels the learn. It also
    // queues a forget of every pair of parameter 2.
    learn.startMidiLearn(2, target);
    cc(11);  // arms 11
    learn.startMidiLearn(2, target);
    EXPECT_EQ(learn.learnState(), 0);
    EXPECT_EQ(target.highlights, (std::vector<std::string>{"2+", "2-"}));
    // The map belongs to the event thread: the forget lands before its next use.
    EXPECT_TRUE(learn.hasPendingForgets());
    cc(9, 0);
    // The queued forget is applied before controller 9 is looked up. Only parameter 3 moves, and
    // the map is saved once.
    EXPECT_EQ(pairsOf(learn.assignments()), (Pairs{{3, 9}}));
    ASSERT_EQ(target.saves.size(), 1u);
    EXPECT_EQ(target.saves[0], (Pairs{{3, 9}}));
    ASSERT_EQ(target.parameterCalls.size(), 1u);
    EXPECT_EQ(target.parameterCalls[0].first, 3);

    // The armed controller survives a forget: the next learn completes on its first message.
    learn.startMidiLearn(5, target);
    // Controller 11 stayed armed through the forget, so a single message completes the learn for
    // parameter 5. The shared armed controller then goes back to none.
    cc(11);
    EXPECT_EQ(pairsOf(learn.assignments()), (Pairs{{3, 9}, {5, 11}}));
    EXPECT_EQ(lastLearnController.load(), kNoLearnController);
}

TEST_F(MidiLearnTest, ForgetWithNothingLearnedStillSaves) {
    learn.startMidiLearn(6, target);
    learn.startMidiLearn(6, target);
    // A forget with nothing to remove still saves, here an empty map.
    learn.applyPendingForgets(target);
    ASSERT_EQ(target.saves.size(), 1u);
    EXPECT_TRUE(target.saves[0].empty());
    // A second apply with nothing pending saves nothing.
    learn.applyPendingForgets(target);
    EXPECT_EQ(target.saves.size(), 1u);
}

TEST_F(MidiLearnTest, ArmedControllerIsSharedByAllInstances) {
    MidiLearn other;
    RecordingTarget otherTarget;
    other.startMidiLearn(1, otherTarget);
    // The other instance arms controller 20 through the shared variable.
    other.handleControlChange(20, 1, otherTarget);
    learn.startMidiLearn(4, target);
    // The first message from controller 20 completes this instance's learn for parameter 4. The
    // other instance stays in learn state 1 with an empty map.
    cc(20);
    EXPECT_EQ(pairsOf(learn.assignments()), (Pairs{{4, 20}}));
    EXPECT_TRUE(other.assignments().empty());
    EXPECT_EQ(other.learnState(), 1);
}
