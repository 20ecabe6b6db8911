// The event-thread side of learning and saving: no allocation, and safe against
// the editor thread changing the learn state at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/assignments_writer.h"
#include "engine/midi_learn.h"
#include "tests/midi/realtime_guard.h"
#include "tests/midi/temp_folder.h"

namespace {
class WriterTarget : public MidiLearnTarget {
public:
    explicit WriterTarget(AssignmentsWriter& writer) : writer_(writer) {}
    void setParameterFromController(int32_t, float normalized) override {
        last.store(normalized, std::memory_order_relaxed);
    }
    void highlight(int32_t, bool) override {}
    void saveAssignments(const MidiAssignmentMap& copy) override { writer_.publish(copy); }
    std::atomic<float> last{0.0f};

private:
    AssignmentsWriter& writer_;
};
}  // namespace

TEST(MidiRealtime, LearningAndSavingDoNotAllocate) {
    TempFolder folder;
    AssignmentsWriter writer(folder / "a.txt");
    WriterTarget target(writer);
    MidiLearn learn;
    learn.startMidiLearn(3, target);
    learn.startMidiLearn(3, target);  // a forget waiting for the event thread
    learn.startMidiLearn(4, target);
    {
        realtime_guard::NoAllocationScope scope;
        for (int i = 0; i < 100; ++i) learn.handleControlChange(i % 128, i, target);
        learn.handleControlChange(9, 0, target);
        learn.handleControlChange(9, 0, target);  // completes the learn and saves
        learn.handleControlChange(9, 127, target);
        EXPECT_EQ(scope.allocations(), 0);
    }
    EXPECT_EQ(target.last.load(), 1.0f);
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(readText(folder / "a.txt"), "4 9\n");
}

TEST(MidiRealtime, EditorAndEventThreadsMeetSafely) {
    TempFolder folder;
    MidiAssignmentMap finalMap;
    {
        AssignmentsWriter writer(folder / "t.txt");
        WriterTarget target(writer);
        MidiLearn learn;
        std::atomic<bool> done{false};
        std::thread events([&] {
            for (int i = 0; !done.load(); ++i) learn.handleControlChange((i / 2) % 5, i & 127, target);
        });
        for (int i = 0; i < 20000; ++i) learn.startMidiLearn(i % 3, target);
        done.store(true);
        events.join();
        learn.applyPendingForgets(target);
        finalMap = learn.assignments();
        writer.publish(finalMap);
    }
    std::string expected;
    for (size_t i = 0; i < finalMap.size(); ++i)
        expected += std::to_string(finalMap[i].parameter) + " " + std::to_string(finalMap[i].controller) + "\n";
    EXPECT_EQ(readText(folder / "t.txt"), expected);
}
