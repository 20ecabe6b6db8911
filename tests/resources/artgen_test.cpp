// Reruns the artwork generator: two runs give identical bytes, and the result is
// what is committed under resources/ (so nobody edits a picture by hand).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/resources/resource_files.h"

namespace {

using namespace restest;
namespace fs = std::filesystem;

// Ids of the pictures the generator writes. The two glyph maps share their ids with the font
// pictures 20000 and 20001.
const int kPictureIds[] = {10000, 10001, 10002, 10003, 10004, 10005, 10006, 20000, 20001};
const int kMapIds[] = {20000, 20001};

// Removing the folder first keeps output from an earlier run from passing for this one. Both paths
// are quoted for the shell, and success means exit status 0.
bool runGenerator(const fs::path& into) {
    fs::remove_all(into);
    const std::string command = std::string("\"") + ORBISTO_ARTGEN_PATH + "\" \"" + into.string() + "\"";
    return std::system(command.c_str()) == 0;
}

// Builds the file list in a fixed order, so index i names the same resource under every root being
// compared.
std::vector<std::string> outputFiles(const std::string& root) {
    std::vector<std::string> files;
    for (int id : kPictureIds) files.push_back(dataPath(root, id));
    for (int id : kMapIds) files.push_back(mapPath(root, id));
    return files;
}

// Runs the generator twice into separate folders. Each file must be non-empty, byte-identical
// across the two runs, and identical to the committed copy under the resource directory.
TEST(ArtworkGenerator, IsDeterministicAndMatchesTheCommittedFiles) {
    const fs::path base = fs::path(ORBISTO_TEST_BINARY_DIR) / "artgen-output";
    ASSERT_TRUE(runGenerator(base / "first"));
    ASSERT_TRUE(runGenerator(base / "second"));
    const auto first = outputFiles((base / "first").string());
    const auto second = outputFiles((base / "second").string());
    const auto committed = outputFiles(ORBISTO_RESOURCE_DIR);
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(committed[i]);
        const std::vector<uint8_t> a = readBytes(first[i]);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, readBytes(second[i])) << "two runs differ";
        EXPECT_EQ(a, readBytes(committed[i])) << "committed file is stale: run make artwork";
    }
    fs::remove_all(base);
}

// Run without an output folder argument, the generator must exit with a non-zero status. Its
// output is discarded.
TEST(ArtworkGenerator, FailsCleanlyWithoutAnOutputFolder) {
    const std::string command = std::string("\"") + ORBISTO_ARTGEN_PATH + "\" >/dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
