// The assignments file: which folder, what a damaged file yields, how it is replaced.
#include <gtest/gtest.h>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "params/assignments_file.h"
#include "tests/midi/temp_folder.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;  // (parameter, controller)

// Collects every (parameter, controller) pair the reader hands to the callback, in the order it
// hands them over. `opened` receives the reader's return value. The tests below show that value is
// false for a missing file and true for an empty or damaged one.
Pairs readPairs(const std::string& path, bool* opened = nullptr) {
    Pairs pairs;
    bool ok = readAssignmentsFile(path, [&](const MidiAssignment& a) {
        pairs.emplace_back(a.parameter, a.controller);
    });
    if (opened) *opened = ok;
    return pairs;
}

// Returns an empty string if getcwd fails. The relative-path expectations are built from this
// value.
std::string currentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

}  // namespace

// Checks the order of precedence for the user file. ORBISTO_DATA_DIR comes first and holds the
// file directly, with no vendor subfolder. An absolute XDG_DATA_HOME plus the vendor subfolder
// comes next, then HOME/.local/share plus the vendor subfolder.
TEST(AssignmentsLocation, FollowsTheEnvironmentInOrder) {
    TempFolder home, xdg;
    // XDG_DATA_DIRS points at a folder that does not exist, so no machine-wide copy can be chosen
    // as the file to read.
    ScopedEnv noDirs("XDG_DATA_DIRS", "/nonexistent-orbisto");
    ScopedEnv homeVar("HOME", home.path().c_str());
    {
        ScopedEnv own("ORBISTO_DATA_DIR", nullptr);
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        // With both variables given a null value, the locator falls back to HOME, as the expected
        // path shows.
        EXPECT_EQ(locateAssignmentsFile().userFile,
                  home.path() + "/.local/share/Quillmoor/Orbisto MIDI Assignments.txt");
    }
    {
        ScopedEnv own("ORBISTO_DATA_DIR", nullptr);
        ScopedEnv data("XDG_DATA_HOME", xdg.path().c_str());
        EXPECT_EQ(locateAssignmentsFile().userFile,
                  xdg.path() + "/Quillmoor/Orbisto MIDI Assignments.txt");
    }
    {
        // A relative XDG_DATA_HOME is invalid and ignored.
        ScopedEnv own("ORBISTO_DATA_DIR", nullptr);
        ScopedEnv data("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(locateAssignmentsFile().userFile,
                  home.path() + "/.local/share/Quillmoor/Orbisto MIDI Assignments.txt");
    }
    {
        // The trailing slash does not double in the result, and the own folder wins over
        // XDG_DATA_HOME. readFile equals userFile even though no file exists there yet.
        ScopedEnv own("ORBISTO_DATA_DIR", (xdg.path() + "/own/").c_str());
        ScopedEnv data("XDG_DATA_HOME", xdg.path().c_str());
        AssignmentsLocation location = locateAssignmentsFile();
        EXPECT_EQ(location.userFile, xdg.path() + "/own/Orbisto MIDI Assignments.txt");
        EXPECT_EQ(location.readFile, location.userFile);
    }
    {
        // Unlike a relative XDG_DATA_HOME, a relative ORBISTO_DATA_DIR is not ignored; it is
        // resolved against the current directory.
        ScopedEnv own("ORBISTO_DATA_DIR", "rel/dir");
        EXPECT_EQ(locateAssignmentsFile().userFile,
                  currentDirectory() + "/rel/dir/Orbisto MIDI Assignments.txt");
    }
}

// The XDG_DATA_DIRS entries are tried in order. "relative" is skipped as not absolute, `first`
// holds no file, and `second` holds one, so readFile comes from `second`. userFile stays under
// XDG_DATA_HOME because that is where saves go.
TEST(AssignmentsLocation, ReadsMachineWideFileOnlyWhenTheUserHasNone) {
    TempFolder home, first, second;
    ASSERT_EQ(mkdir((second / "Quillmoor").c_str(), 0755), 0);
    ASSERT_TRUE(writeText(second / "Quillmoor/Orbisto MIDI Assignments.txt", "2 7\n"));
    std::string dirs = "relative:" + first.path() + ":" + second.path();
    ScopedEnv dirsVar("XDG_DATA_DIRS", dirs.c_str());
    ScopedEnv own("ORBISTO_DATA_DIR", nullptr);
    ScopedEnv data("XDG_DATA_HOME", home.path().c_str());

    AssignmentsLocation location = locateAssignmentsFile();
    EXPECT_EQ(location.userFile, home.path() + "/Quillmoor/Orbisto MIDI Assignments.txt");
    EXPECT_EQ(location.readFile, second.path() + "/Quillmoor/Orbisto MIDI Assignments.txt");

    // Once the user's own file exists, even empty, it is read instead of the machine-wide one.
    // Existence decides, not content.
    ASSERT_EQ(mkdir((home / "Quillmoor").c_str(), 0755), 0);
    ASSERT_TRUE(writeText(location.userFile, ""));
    EXPECT_EQ(locateAssignmentsFile().readFile, location.userFile);
}

TEST(AssignmentsLocation, OwnFolderIsNeverMixedWithMachineWideFiles) {
    TempFolder own, shared;
    ASSERT_EQ(mkdir((shared / "Quillmoor").c_str(), 0755), 0);
    ASSERT_TRUE(writeText(shared / "Quillmoor/Orbisto MIDI Assignments.txt", "2 7\n"));
    ScopedEnv dirsVar("XDG_DATA_DIRS", shared.path().c_str());
    ScopedEnv ownVar("ORBISTO_DATA_DIR", own.path().c_str());
    // The own folder is chosen for reading even though it has no file and the shared folder does.
    EXPECT_EQ(locateAssignmentsFile().readFile, own / "Orbisto MIDI Assignments.txt");
}

TEST(AssignmentsFileReader, ToleratesDamagedContent) {
    struct Case {
        const char* name;
        std::string text;
        Pairs expected;
    };
    // Rules the cases pin down. Tokens are split on any white space, and line ends matter no more
    // than spaces. A token counts as a number only if it is wholly an optional sign and digits
    // that fit int32. Any other token is text, and it drops a number still waiting for its
    // partner, as in "5 x 2 7" → (2, 7). A pair whose controller is -1 is dropped. Other
    // controllers are kept as a signed byte: 200 → 200−256 = −56, 128 → −128. The reader does not
    // range-check parameters, so −3 passes.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"plain", "2 7\n0 74\n", {{2, 7}, {0, 74}}},
        {"any white space separates", "2\n7 0\t74\r\n", {{2, 7}, {0, 74}}},
        {"unassigned controller", "3 -1\n4 9\n", {{4, 9}}},
        {"controller kept as signed byte", "1 200\n2 127\n3 128\n", {{1, -56}, {2, 127}, {3, -128}}},
        {"text lines are skipped", "hello world\n2 7\n# note\n0 74\n", {{2, 7}, {0, 74}}},
        {"text between numbers drops the lone one", "5 x 2 7\n", {{2, 7}}},
        {"glued text is text", "5abc 7 2 7", {{7, 2}}},
        {"numbers beyond int32 are text", "99999999999 7 2 7\n", {{7, 2}}},
        {"very long token", std::string(5000, '1') + " 2 7", {{2, 7}}},
        {"trailing lone number", "2 7 9", {{2, 7}}},
        {"no final newline", "2 7", {{2, 7}}},
        {"signs", "+2 +7 -3 5", {{2, 7}, {-3, 5}}},
        {"binary bytes", std::string("\0\xff\x01 2 7", 7), {{2, 7}}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        // The same path is rewritten for every case, so each read sees only that case's text.
        std::string path = folder / "case.txt";
        ASSERT_TRUE(writeText(path, c.text));
        bool opened = false;
        EXPECT_EQ(readPairs(path, &opened), c.expected) << c.name;
        // Every case must count as opened, including empty and binary content. Damage never turns
        // into a failed open.
        EXPECT_TRUE(opened) << c.name;
    }
}

// 200000 pairs plus a distinct last one. The exact count shows nothing is lost at a buffer
// boundary or size limit, and the last pair shows the reader reaches the end.
TEST(AssignmentsFileReader, ReadsHugeFilesToTheEnd) {
    TempFolder folder;
    std::string text;
    const int lines = 200000;
    // The longest line is "15 127\n", at 7 characters, so 8 per line is enough to avoid regrowing
    // the string.
    text.reserve(lines * 8);
    for (int i = 0; i < lines; ++i) text += std::to_string(i % 16) + " " + std::to_string(i % 128) + "\n";
    text += "15 99\n";
    ASSERT_TRUE(writeText(folder / "huge.txt", text));
    Pairs pairs = readPairs(folder / "huge.txt");
    ASSERT_EQ(pairs.size(), static_cast<size_t>(lines + 1));
    EXPECT_EQ(pairs.back(), std::make_pair(15, 99));
}

TEST(AssignmentsFileReader, MissingFileIsReported) {
    TempFolder folder;
    bool opened = true;
    EXPECT_TRUE(readPairs(folder / "none.txt", &opened).empty());
    EXPECT_FALSE(opened);
    // An empty path reports failure the same way a missing file does.
    EXPECT_FALSE(readAssignmentsFile("", [](const MidiAssignment&) {}));
}

// The writer creates the missing parent folders a/b/… itself. It writes one "parameter controller"
// line per entry in the given order, keeping repeated parameters and negative controllers as they
// are.
TEST(AssignmentsFileWriter, CreatesFoldersAndWritesEveryEntry) {
    TempFolder folder;
    const std::string path = folder / "a/b/Quillmoor/Orbisto MIDI Assignments.txt";
    const std::string cwd = currentDirectory();
    const MidiAssignment entries[] = {{2, -56}, {2, 7}, {0, 74}};
    ASSERT_TRUE(writeAssignmentsFile(path, entries, 3));
    EXPECT_EQ(readText(path), "2 -56\n2 7\n0 74\n");
    // The writer must leave the process's current directory as it found it.
    EXPECT_EQ(currentDirectory(), cwd);
    // Only the target remains, so any temporary file used while writing is gone by the time the
    // call returns.
    EXPECT_EQ(folderEntries(folder / "a/b/Quillmoor").size(), 1u) << "no temporary file left";

    // Zero entries with a null pointer still succeeds and replaces the old content with an empty
    // file.
    ASSERT_TRUE(writeAssignmentsFile(path, nullptr, 0));
    EXPECT_EQ(readText(path), "");
}

TEST(AssignmentsFileWriter, FailureLeavesTheOldFile) {
    TempFolder folder;
    const std::string path = folder / "Orbisto MIDI Assignments.txt";
    ASSERT_TRUE(writeText(path, "2 7\n"));
    const MidiAssignment entry{1, 1};
    // A folder that cannot be created (a file is in the way) and relative paths fail cleanly.
    ASSERT_TRUE(writeText(folder / "blocker", "x"));
    // A plain file stands where a parent folder must be created, so folder creation fails and the
    // call returns false.
    EXPECT_FALSE(writeAssignmentsFile(folder / "blocker/sub/file.txt", &entry, 1));
    EXPECT_FALSE(writeAssignmentsFile("relative.txt", &entry, 1));
    // A path that ends in a slash names no file and is refused.
    EXPECT_FALSE(writeAssignmentsFile(folder.path() + "/", &entry, 1));
    // The target itself is a folder: the rename fails and the temporary file goes.
    ASSERT_EQ(mkdir((folder / "dir.txt").c_str(), 0755), 0);
    ASSERT_TRUE(writeText(folder / "dir.txt/keep", "x"));
    // The target is a non-empty folder, so replacing it fails. The call must still return false
    // rather than leave a partial result.
    EXPECT_FALSE(writeAssignmentsFile(folder / "dir.txt", &entry, 1));
    EXPECT_EQ(readText(path), "2 7\n");
    // The three entries are the original file, the blocker and dir.txt. This shows no temporary
    // file survives any of the failures above, and the old file's content is unchanged.
    EXPECT_EQ(folderEntries(folder.path()).size(), 3u);
}

// Reading turns 200 into −56, and writing keeps the reader's order. "4 9" stays before "3 9"
// because nothing here sorts by parameter.
TEST(AssignmentsFileWriter, RoundTripKeepsOrderAndSignedControllers) {
    TempFolder folder;
    const std::string path = folder / "x.txt";
    ASSERT_TRUE(writeText(path, "1 200\n4 9\n3 9\n"));
    std::vector<MidiAssignment> entries;
    readAssignmentsFile(path, [&](const MidiAssignment& a) { entries.push_back(a); });
    ASSERT_TRUE(writeAssignmentsFile(path, entries.data(), entries.size()));
    EXPECT_EQ(readText(path), "1 -56\n4 9\n3 9\n");
}
