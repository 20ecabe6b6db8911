// A host reading the 16 parameters through the plug-in's dispatcher.
#include <gtest/gtest.h>

#include <string>

#include "tools/vsthost/vst_host.h"

namespace {

struct Expected {
    const char* name;
    const char* label;
    const char* display;
    float normalized;
};

// The defaults a freshly loaded effect reports.
const Expected kDefaults[16] = {
    {"Rate", "", "01.00", 0.6058716f},   {"Sync", "", "Off", 0},
    {"Depth", "%", "050", 0.5f},         {"StartPhs", "Deg", "000", 0},
    {"PhaseOff", "Deg", "180", 0.5f},    {"Bias", "", "CTR", 0.5f},
    {"Shape", "", "sine", 0},            {"Pan Law", "", "equal po", 0},
    {"Source", "", "free", 0},           {"Thrshold", "dB", "-40.0", 0},
    {"TrigTime", "", "INF", 1},          {"TrigAttk", "ms", "001", 0},
    {"TrigDecy", "s", "10.0", 1},        {"TrigCont", "", "   1", 0},
    {"TrigInvt", "", "Off", 0},          {"SumInput", "", "Off", 0},
};

std::unique_ptr<vsthost::Plugin> loadPlugin() {
    std::string error;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

TEST(ParametersThroughTheAbi, NamesLabelsAndDisplaysOfAllSixteen) {
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    ASSERT_EQ(plugin->effect()->numParams, 16);
    for (int32_t i = 0; i < 16; ++i) {
        const std::string name = plugin->paramName(i);
        const std::string label = plugin->paramLabel(i);
        const std::string text = plugin->paramDisplay(i);
        EXPECT_EQ(name, kDefaults[i].name) << i;
        EXPECT_EQ(label, kDefaults[i].label) << i;
        // Factory program 0 arrives with the engine's setParameter; until then the
        // defaults show. Either way every text fits the host's eight characters.
        EXPECT_LE(name.size(), 8u) << i;
        EXPECT_LE(label.size(), 8u) << i;
        EXPECT_LE(text.size(), 8u) << i;
    }
}

TEST(ParametersThroughTheAbi, DefaultsBeforeAnyProgram) {
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    // Only meaningful until the effect applies program 0 in its constructor.
    if (plugin->paramDisplay(1) == "On") GTEST_SKIP() << "a factory program is applied at load";
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(plugin->paramDisplay(i), kDefaults[i].display) << i;
        EXPECT_NEAR(plugin->getParameter(i), kDefaults[i].normalized, 1e-6f) << i;
    }
}

TEST(ParametersThroughTheAbi, IndicesOutsideTheSetAreHarmless) {
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    for (int32_t i : {-1, 16, 1000}) {
        EXPECT_EQ(plugin->getParameter(i), 0.0f) << i;
        EXPECT_EQ(plugin->paramName(i), "") << i;
        EXPECT_EQ(plugin->paramLabel(i), "") << i;
        EXPECT_LE(plugin->paramDisplay(i).size(), 8u) << i;
    }
}

}  // namespace
