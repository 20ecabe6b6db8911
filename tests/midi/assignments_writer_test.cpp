// The off-thread assignments writer: latest map wins, nothing lost at close.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assignments_writer.h"
#include "tests/midi/temp_folder.h"

namespace {
std::string expectedText(const MidiAssignmentMap& map) {
    std::string text;
    for (size_t i = 0; i < map.size(); ++i)
        text += std::to_string(map[i].parameter) + " " + std::to_string(map[i].controller) + "\n";
    return text;
}
}  // namespace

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
    EXPECT_EQ(folderEntries(folder / "sub").size(), 1u);
}

TEST(AssignmentsWriterTest, FlushWaitsForTheWrite) {
    TempFolder folder;
    const std::string path = folder / "f.txt";
    AssignmentsWriter writer(path);
    EXPECT_TRUE(writer.flush());
    EXPECT_FALSE(exists(path)) << "nothing handed over, nothing written";
    MidiAssignmentMap map;
    map.insert(7, 2);
    writer.publish(map);
    EXPECT_TRUE(AssignmentsWriter::flushAll());
    EXPECT_EQ(readText(path), "2 7\n");
    map.clear();
    writer.publish(map);
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(readText(path), "");
    EXPECT_EQ(writer.failedWrites(), 0);
}

TEST(AssignmentsWriterTest, UnwritablePlaceCountsFailures) {
    TempFolder folder;
    ASSERT_TRUE(writeText(folder / "blocker", "x"));
    AssignmentsWriter writer(folder / "blocker/f.txt");
    MidiAssignmentMap map;
    writer.publish(map);
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(writer.failedWrites(), 1);
    AssignmentsWriter noPath{std::string()};
    noPath.publish(map);
    EXPECT_TRUE(noPath.flush());
    EXPECT_EQ(noPath.failedWrites(), 0);
}
