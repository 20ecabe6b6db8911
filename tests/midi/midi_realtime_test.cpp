// The event-thread side of learning and saving: no allocation, and safe against
// the editor thread changing the learn state at the same time.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/assignments_writer.h"
#include "engine/orbisto.h"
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
    AssignmentsWriter::flushAll();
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

namespace {
intptr_t quietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// A host's event list, built before the audio thread needs it.
class EventList {
public:
    explicit EventList(const std::vector<std::array<int, 3>>& messages)
        : storage_(messages.size()), block_(sizeof(VstEvents) + messages.size() * sizeof(VstEvent*)) {
        events()->numEvents = static_cast<int32_t>(messages.size());
        for (size_t i = 0; i < messages.size(); ++i) {
            storage_[i].type = kVstMidiType;
            storage_[i].byteSize = sizeof(VstMidiEvent);
            for (size_t b = 0; b < 3; ++b) storage_[i].midiData[b] = static_cast<char>(messages[i][b]);
            events()->events[i] = reinterpret_cast<VstEvent*>(&storage_[i]);
        }
    }
    VstEvents* events() { return reinterpret_cast<VstEvents*>(block_.data()); }

private:
    std::vector<VstMidiEvent> storage_;
    std::vector<char> block_;
};

struct Buffers {
    std::vector<float> l = std::vector<float>(256, 0.5f), r = l, ol = l, orr = l;
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
};
}  // namespace

TEST(MidiRealtime, EffectEventsAndLearnDoNotAllocate) {
    TempFolder folder;
    ScopedEnv dir("ORBISTO_DATA_DIR", folder.path().c_str());
    lastLearnController.store(kNoLearnController);
    Orbisto effect(quietHost);
    effect.setSampleRate(44100.0f);
    effect.resume();
    EventList learn({{0xB0, 7, 10}, {0xB0, 7, 20}, {0xB0, 7, 127}, {0xB0, 123, 0}, {0x90, 60, 100},
                     {0x80, 60, 0}, {0xB0, 10, 3}, {0xE0, 0, 64}});
    Buffers buffers;
    effect.startMidiLearn(2);
    effect.startMidiLearn(3);
    {
        realtime_guard::NoAllocationScope scope;
        effect.processEvents(learn.events());
        effect.processReplacing(buffers.ins, buffers.outs, 256);
        EXPECT_EQ(scope.allocations(), 0);
    }
    effect.startMidiLearn(5);
    effect.startMidiLearn(5);  // a forget, carried out by the next block
    {
        realtime_guard::NoAllocationScope scope;
        effect.processReplacing(buffers.ins, buffers.outs, 256);
        EXPECT_EQ(scope.allocations(), 0);
    }
    EXPECT_EQ(effect.getParameter(3), 1.0f);
    AssignmentsWriter::flushAll();
    EXPECT_EQ(readText(folder / "Orbisto MIDI Assignments.txt"), "3 7\n");
}

TEST(MidiRealtime, EditorLearnsWhileTheHostProcesses) {
    TempFolder folder;
    ScopedEnv dir("ORBISTO_DATA_DIR", folder.path().c_str());
    {
        Orbisto effect(quietHost);
        effect.setSampleRate(44100.0f);
        effect.resume();
        std::atomic<bool> done{false};
        std::thread audio([&] {
            EventList events({{0xB0, 7, 1}, {0xB0, 7, 2}, {0xB0, 8, 3}, {0x90, 60, 90}});
            Buffers buffers;
            while (!done.load()) {
                effect.processEvents(events.events());
                effect.processReplacing(buffers.ins, buffers.outs, 64);
            }
        });
        for (int i = 0; i < 5000; ++i) {
            effect.startMidiLearn(i % 4);
            (void)effect.getLearnState();
        }
        done.store(true);
        audio.join();
    }
    // Whatever the interleaving, the file holds a consistent map.
    const std::string text = readText(folder / "Orbisto MIDI Assignments.txt");
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        EXPECT_TRUE(line == "0 7" || line == "1 7" || line == "2 7" || line == "3 7" || line == "0 8" ||
                    line == "1 8" || line == "2 8" || line == "3 8")
            << line;
        start = end + 1;
    }
}

// Some hosts deliver MIDI on one thread and process audio on another: the
// controller map stays with the thread that delivers MIDI, even when a forget
// from the editor is waiting.
TEST(MidiRealtime, MidiAndAudioOnSeparateThreadsWithForgetsWaiting) {
    TempFolder folder;
    ScopedEnv dir("ORBISTO_DATA_DIR", folder.path().c_str());
    {
        Orbisto effect(quietHost);
        effect.setSampleRate(44100.0f);
        effect.resume();
        effect.startMidiLearn(2);
        effect.handleControlChange(7, 1, 0);
        effect.handleControlChange(7, 1, 0);
        std::atomic<bool> done{false};
        std::thread midi([&] {
            EventList events({{0xB0, 7, 64}});
            while (!done.load()) effect.processEvents(events.events());
        });
        std::thread audio([&] {
            Buffers buffers;
            while (!done.load()) effect.processReplacing(buffers.ins, buffers.outs, 64);
        });
        for (int i = 0; i < 2000; ++i) {
            effect.startMidiLearn(3);
            effect.startMidiLearn(3);  // a forget for the event thread
        }
        done.store(true);
        midi.join();
        audio.join();
    }
    // Parameter 3 may or may not have learned controller 7 in the end; the
    // first tie stays, and the file is whole.
    const std::string text = readText(folder / "Orbisto MIDI Assignments.txt");
    EXPECT_TRUE(text == "2 7\n" || text == "2 7\n3 7\n") << text;
}

// The first event list can arrive on a thread of its own just as a block on
// another thread carries out a forget the editor left waiting: the map and the
// saving of its copies still have one user at a time, and the forget is saved.
TEST(MidiRealtime, FirstEventsMeetABlockCarryingOutAForget) {
    TempFolder folder;
    ScopedEnv dir("ORBISTO_DATA_DIR", folder.path().c_str());
    const std::string file = folder / "Orbisto MIDI Assignments.txt";
    for (int round = 0; round < 40; ++round) {
        Orbisto effect(quietHost);
        effect.setSampleRate(44100.0f);
        effect.resume();
        effect.startMidiLearn(2);
        effect.handleControlChange(7, 1, 0);
        effect.handleControlChange(7, 1, 0);
        effect.startMidiLearn(2);
        effect.startMidiLearn(2);  // forget parameter 2, waiting
        std::atomic<int> ready{0};
        const auto together = [&ready] {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
        };
        std::thread midi([&] {
            EventList events({{0xB0, 7, 64}});
            together();
            effect.processEvents(events.events());
        });
        std::thread audio([&] {
            Buffers buffers;
            together();
            effect.processReplacing(buffers.ins, buffers.outs, 64);
        });
        midi.join();
        audio.join();
        AssignmentsWriter::flushAll();
        ASSERT_EQ(readText(file), "") << "round " << round;
    }
}

// The editor and a host's worker may start learns at the same moment on a new
// effect: both want the file's writer, one is made and kept (a second one
// would live on, and its worker thread with it), and what is learned is saved.
TEST(MidiRealtime, LearnsStartedOnTwoThreadsAtOnceKeepOneWriter) {
    for (int round = 0; round < 40; ++round) {
        TempFolder folder;
        ScopedEnv dir("ORBISTO_DATA_DIR", folder.path().c_str());
        {
            Orbisto effect(quietHost);
            std::atomic<int> ready{0};
            const auto learnTogether = [&](int32_t parameter) {
                ready.fetch_add(1);
                while (ready.load() < 2) {
                }
                effect.startMidiLearn(parameter);
            };
            std::thread editor(learnTogether, 2);
            std::thread worker(learnTogether, 3);
            editor.join();
            worker.join();
            effect.handleControlChange(9, 1, 0);
            effect.handleControlChange(9, 1, 0);
        }
        EXPECT_EQ(AssignmentsWriter::runningWorkers(), 0) << "round " << round;
        const std::string text = readText(folder / "Orbisto MIDI Assignments.txt");
        ASSERT_TRUE(text == "2 9\n" || text == "3 9\n") << "round " << round << ": " << text;
    }
}
