// Loading Orbisto.so the way a host does, and the loader's errors.
#include <gtest/gtest.h>

#include "tools/vsthost/vst_host.h"

TEST(PluginLoading, LoadsAndIdentifies) {
    std::string error;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    ASSERT_TRUE(plugin) << error;
    EXPECT_EQ(plugin->effectName(), "Orbisto");
}
