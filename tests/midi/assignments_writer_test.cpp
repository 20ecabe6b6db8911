// The off-thread assignments writer: latest map wins, nothing lost at close,
// one worker thread for the whole process.
#include <gtest/gtest.h>
#include <dirent.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assignments_writer.h"
#include "tests/midi/temp_folder.h"

namespace {
// Renders the map in its own iteration order, in the same "parameter controller" line format the
// file writer uses. A file equal to this text holds exactly the map.
std::string expectedText(const MidiAssignmentMap& map) {
    std::string text;
    for (size_t i = 0; i < map.size(); ++i)
        text += std::to_string(map[i].parameter) + " " + std::to_string(map[i].controller) + "\n";
    return text;
}

// On Linux, /proc/self/task has one entry per thread of the process, so the count rises while a
// worker thread runs.
int threadsOfThisProcess() {
    return static_cast<int>(folderEntries("/proc/self/task").size());
}
}  // namespace

// 500 quick publications, some of which remove every pair of a parameter just inserted. Only the
// final map matters: destroying the writer must put that map on disk before the destructor
// returns.
TEST(AssignmentsWriterTest, LastChangeBeforeCloseIsOnDisk) {
    TempFolder folder;
    const std::string path = folder / "sub/Orbisto MIDI Assignments.txt";
    MidiAssignmentMap map;
    {
        AssignmentsWriter writer(path);
        for (int i = 0; i < 500; ++i) {
            map.insert(static_cast<int8_t>(i % 128), i % 16);
            if (i % 7 == 0) map.removeParameter(i % 16);
            writer.publish(map);
        }
    }
    EXPECT_EQ(readText(path), expectedText(map));
    // The file alone remains in the created subfolder, with no temporary file beside it.
    EXPECT_EQ(folderEntries(folder / "sub").size(), 1u);
}

// flushAll waits until every published map has been written.
TEST(AssignmentsWriterTest, FlushPutsEverythingOnDisk) {
    TempFolder folder;
    const std::string path = folder / "f.txt";
    AssignmentsWriter writer(path);
    AssignmentsWriter::flushAll();
    // Before anything is published, a flush writes nothing and creates no file.
    EXPECT_FALSE(exists(path)) << "nothing handed over, nothing written";
    MidiAssignmentMap map;
    map.insert(7, 2);
    writer.publish(map);
    AssignmentsWriter::flushAll();
    EXPECT_EQ(readText(path), "2 7\n");
    map.clear();
    writer.publish(map);
    AssignmentsWriter::flushAll();
    // Publishing an empty map writes an empty file rather than removing it.
    EXPECT_EQ(readText(path), "");
    EXPECT_EQ(writer.failedWrites(), 0);
}

// Instances share one file: whatever order they were created in and the worker
// runs in, the file ends with the change handed over last.
TEST(AssignmentsWriterTest, SharedFileEndsWithTheLatestChange) {
    // Covers both creation orders and both ways of finishing, by destruction or by flushAll. In
    // every combination the shared file must end with `b`, the map handed over last.
    for (bool firstIsOlder : {true, false}) {
        for (bool closeBeforeFlush : {false, true}) {
            TempFolder folder;
            const std::string path = folder / "shared.txt";
            MidiAssignmentMap a, b;
            a.insert(1, 1);
            b.insert(2, 2);
            {
                auto first = std::make_unique<AssignmentsWriter>(path);
                auto second = std::make_unique<AssignmentsWriter>(path);
                AssignmentsWriter& older = firstIsOlder ? *first : *second;
                AssignmentsWriter& newer = firstIsOlder ? *second : *first;
                // In each round `b` follows `a`, so whichever writer the worker serves last, the
                // final state must be `b`.
                for (int round = 0; round < 50; ++round) {
                    older.publish(a);
                    newer.publish(b);
                }
                if (closeBeforeFlush) {
                    first.reset();
                    second.reset();
                } else {
                    AssignmentsWriter::flushAll();
                }
            }
            EXPECT_EQ(readText(path), expectedText(b))
                << "first older: " << firstIsOlder << ", closed first: " << closeBeforeFlush;
        }
    }
}

// Hosts create dozens of instances: they share one worker, which goes with the last.
TEST(AssignmentsWriterTest, OneWorkerThreadForManyWriters) {
    // Fifty writers start at most one extra thread. The worker stops when the last writer goes:
    // runningWorkers returns to 0 and the thread count to its starting value.
    TempFolder folder;
    const int before = threadsOfThisProcess();
    {
        std::vector<std::unique_ptr<AssignmentsWriter>> writers;
        for (int i = 0; i < 50; ++i)
            writers.push_back(std::make_unique<AssignmentsWriter>(folder / std::to_string(i)));
        EXPECT_EQ(AssignmentsWriter::runningWorkers(), 1);
        EXPECT_LE(threadsOfThisProcess(), before + 1);
        MidiAssignmentMap map;
        map.insert(3, 4);
        for (auto& writer : writers) writer->publish(map);
    }
    EXPECT_EQ(AssignmentsWriter::runningWorkers(), 0);
    EXPECT_EQ(threadsOfThisProcess(), before);
    // Every writer's map still reaches its own file. insert(3, 4) is controller 3 driving
    // parameter 4, hence the line "4 3".
    for (int i = 0; i < 50; ++i) EXPECT_EQ(readText(folder / std::to_string(i)), "4 3\n") << i;
}

// The blocker file makes creating the parent folder fail, which counts exactly one failed write.
TEST(AssignmentsWriterTest, UnwritablePlaceCountsFailures) {
    TempFolder folder;
    ASSERT_TRUE(writeText(folder / "blocker", "x"));
    AssignmentsWriter writer(folder / "blocker/f.txt");
    MidiAssignmentMap map;
    writer.publish(map);
    AssignmentsWriter::flushAll();
    EXPECT_EQ(writer.failedWrites(), 1);
    // A writer with an empty path accepts publications without counting them as failures.
    AssignmentsWriter noPath{std::string()};
    noPath.publish(map);
    AssignmentsWriter::flushAll();
    EXPECT_EQ(noPath.failedWrites(), 0);
}
