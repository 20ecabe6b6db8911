// The program bank as a host sees it: factory names and values, switching,
// renaming, and the limits of the host's buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/vsthost/vst_host.h"

using vsthost::Plugin;

namespace {

// Loads the plugin and sends effOpen only; no test here processes audio.
class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        plugin = Plugin::load(ORBISTO_PLUGIN_PATH, &error);
        ASSERT_TRUE(plugin) << error;
        plugin->dispatch(effOpen);
    }
    void setProgram(int32_t p) { plugin->dispatch(effSetProgram, 0, p); }
    void rename(const char* name) {
        // Copied into a std::string because dispatch takes a non-const pointer; &text[0] points at
        // null-terminated data.
        std::string text(name);
        plugin->dispatch(effSetProgramName, 0, 0, &text[0]);
    }
    std::unique_ptr<Plugin> plugin;
};

}  // namespace

TEST_F(Programs, ConstructionLeavesTheFirstFactoryProgramApplied) {
    EXPECT_EQ(plugin->dispatch(effGetProgram), 0);
    EXPECT_EQ(plugin->programName(), "01 Half Note Pan");
    EXPECT_EQ(plugin->getParameter(6), 0.5f);
    // Displays are compared exactly, including padding such as "1/2  " and "   1".
    const std::vector<std::string> displays = {
        "1/2  ", "On", "100", "000", "180", "CTR", "ramp ->", "m500",
        "free", "-05.0", "1.00", "250", "1.00", "   1", "Off", "Off"};
    const std::vector<std::string> labels = {"", "", "%", "Deg", "Deg", "", "", "",
                                             "", "dB", "s", "ms", "s", "", "", ""};
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(plugin->paramDisplay(i), displays[static_cast<size_t>(i)]) << "parameter " << i;
        EXPECT_EQ(plugin->paramLabel(i), labels[static_cast<size_t>(i)]) << "parameter " << i;
    }
}

TEST_F(Programs, FactoryNamesAndValues) {
    // The trailing space in "09 A Little Trancey " is part of the expected name.
    EXPECT_EQ(plugin->programNameIndexed(8), "09 A Little Trancey ");
    EXPECT_EQ(plugin->programNameIndexed(19), "20 MIDI Trig Alternat");
    EXPECT_EQ(plugin->programNameIndexed(22), "23 Default");
    setProgram(14);
    EXPECT_EQ(plugin->programName(), "15 Loop Twitcher");
    EXPECT_EQ(plugin->getParameter(13), 0.19f);
    EXPECT_EQ(plugin->paramDisplay(13), "   4");
    // 0.7368421 is 14/19 as a float.
    EXPECT_EQ(plugin->getParameter(0), 0.7368421f);
}

TEST_F(Programs, IndexedNamesOutsideTheBankAnswerFalseAndWriteNothing) {
    for (int32_t index : {23, 24, -1, 1000}) {
        char text[32];
        // Filled with 'x' so any write, even a terminator, shows in text[0].
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(plugin->dispatch(effGetProgramNameIndexed, index, 0, text), 0) << index;
        EXPECT_EQ(text[0], 'x') << index;
    }
    char text[32] = {};
    // Index 22 is the last program, so the call answers 1.
    EXPECT_EQ(plugin->dispatch(effGetProgramNameIndexed, 22, 0, text), 1);
}

TEST_F(Programs, SwitchingBackRestoresTheLastSettings) {
    // An edit to program 0 must survive switching away and back.
    plugin->setParameter(2, 0.25f);
    setProgram(5);
    EXPECT_EQ(plugin->getParameter(2), 0.9f);
    EXPECT_EQ(plugin->getParameter(3), 0.5f);
    setProgram(0);
    EXPECT_EQ(plugin->getParameter(2), 0.25f);
    EXPECT_EQ(plugin->getParameter(3), 0.0f);
    // Out-of-range program numbers are ignored.
    setProgram(23);
    setProgram(-1);
    EXPECT_EQ(plugin->dispatch(effGetProgram), 0);
}

// Program 3 renamed "init" reads "init 4" (index plus one) as current name, while the indexed name
// keeps "init"; "init2" is not numbered.
TEST_F(Programs, InitIsNumberedOnlyInTheCurrentProgramsName) {
    setProgram(3);
    rename("init");
    EXPECT_EQ(plugin->programName(), "init 4");
    EXPECT_EQ(plugin->programNameIndexed(3), "init");
    rename("init2");
    EXPECT_EQ(plugin->programName(), "init2");
}

// The 23-character cut plus its terminator fills exactly 24 bytes; bytes from 24 on must still be
// 'x'.
TEST_F(Programs, LongNamesAreCutAndNoAnswerOverrunsTwentyFourBytes) {
    rename("A name that is much longer than any host allows");
    char text[64];
    std::memset(text, 'x', sizeof text);
    plugin->dispatch(effGetProgramName, 0, 0, text);
    EXPECT_EQ(std::string(text), "A name that is much lon");
    for (size_t k = 24; k < sizeof text; ++k) ASSERT_EQ(text[k], 'x') << k;
    std::memset(text, 'x', sizeof text);
    plugin->dispatch(effGetProgramNameIndexed, 0, 0, text);
    EXPECT_EQ(std::string(text), "A name that is much lon");
    for (size_t k = 24; k < sizeof text; ++k) ASSERT_EQ(text[k], 'x') << k;

    // The numbered form of "init" in the last program still fits.
    setProgram(22);
    rename("init");
    std::memset(text, 'x', sizeof text);
    plugin->dispatch(effGetProgramName, 0, 0, text);
    // "init 23" needs 8 bytes with its terminator, well within 24.
    EXPECT_EQ(std::string(text), "init 23");
}
