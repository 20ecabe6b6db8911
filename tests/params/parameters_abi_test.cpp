// A host reading the 16 parameters through the plug-in's dispatcher.
#include <gtest/gtest.h>

#include <string>

#include "tools/vsthost/vst_host.h"

namespace {

struct Expected {
    const char* name;
    // A null label marks a time parameter whose label depends on its current value, so the test
    // only checks it against the allowed set.
    const char* label;  // null: depends on the value
};

// Names and registered labels. The time labels follow the value ("ms", "s",
// or none for an unlimited time), so they are checked apart.
const Expected kParameters[16] = {
    {"Rate", ""},     {"Sync", ""},     {"Depth", "%"},     {"StartPhs", "Deg"},
    {"PhaseOff", "Deg"}, {"Bias", ""},  {"Shape", ""},      {"Pan Law", ""},
    {"Source", ""},   {"Thrshold", "dB"}, {"TrigTime", nullptr}, {"TrigAttk", nullptr},
    {"TrigDecy", nullptr}, {"TrigCont", ""}, {"TrigInvt", ""}, {"SumInput", ""},
};

// Loads the built plug-in from the configured path. On failure it records a non-fatal failure
// carrying the loader's error text and returns null. Every caller therefore asserts on the result
// before using it.
std::unique_ptr<vsthost::Plugin> loadPlugin() {
    std::string error;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

// The host must report exactly 16 parameters. Each name, label and display must fit eight
// characters, and each display must be non-empty.
TEST(ParametersThroughTheAbi, NamesLabelsAndDisplaysOfAllSixteen) {
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    ASSERT_EQ(plugin->effect()->numParams, 16);
    for (int32_t i = 0; i < 16; ++i) {
        const std::string name = plugin->paramName(i);
        const std::string label = plugin->paramLabel(i);
        const std::string text = plugin->paramDisplay(i);
        EXPECT_EQ(name, kParameters[i].name) << i;
        if (kParameters[i].label) EXPECT_EQ(label, kParameters[i].label) << i;
        else EXPECT_TRUE(label.empty() || label == "ms" || label == "s") << i << ": " << label;
        // Every text fits the host's eight characters.
        EXPECT_LE(name.size(), 8u) << i;
        EXPECT_LE(label.size(), 8u) << i;
        EXPECT_FALSE(text.empty()) << i;
        EXPECT_LE(text.size(), 8u) << i;
    }
}

// TrigTime at normalized 1.0 shows "INF" with no label, and at 0.0 shows "002" in ms. TrigDecy,
// index 12, at 1.0 shows "10.0" in s. The label therefore switches with the value.
TEST(ParametersThroughTheAbi, TimeLabelsFollowTheValue) {
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    const struct {
        float normalized;
        const char* display;
        const char* label;
    } trigTime[] = {{1.0f, "INF", ""}, {0.0f, "002", "ms"}};
    for (const auto& c : trigTime) {
        plugin->setParameter(10, c.normalized);
        EXPECT_EQ(plugin->paramDisplay(10), c.display);
        EXPECT_EQ(plugin->paramLabel(10), c.label);
    }
    plugin->setParameter(12, 1.0f);
    EXPECT_EQ(plugin->paramDisplay(12), "10.0");
    EXPECT_EQ(plugin->paramLabel(12), "s");
}

// Indices -1, 16 and 1000 lie outside the set. They must read as 0 with empty name and label, and
// their display text must still fit eight characters.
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
