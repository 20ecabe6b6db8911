// make package: the Debian package unpacked into a scratch root (dpkg -x)
// holds Orbisto.so in /usr/lib/vst, the LV2 bundle (with its UI) in
// /usr/lib/lv2 and the tools in /usr/bin, and both plug-ins load and play
// from there.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/lv2/lv2_rig.h"
#include "tests/midi/temp_folder.h"
#include "tools/vsthost/vst_host.h"

namespace {

// Runs a command; answers its exit status and what it printed (both streams).
int shell(const std::string& command, std::string* said) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) *said += line;
    return pclose(pipe);
}

TEST(Package, InstallsBothFormatsAndTheToolsWhereHostsLookAndTheyLoadFromThere) {
    TempFolder folder;
    ScopedEnv dataDir("ORBISTO_DATA_DIR", folder.path().c_str());
    std::string said;
    ASSERT_EQ(shell("cd '" ORBISTO_BINARY_DIR "' && cpack -G DEB -B '" + (folder / "out") + "'", &said), 0)
        << said;
    std::string deb;
    for (const std::string& name : folderEntries(folder / "out"))
        if (name.size() > 4 && name.substr(name.size() - 4) == ".deb") deb = folder / ("out/" + name);
    ASSERT_FALSE(deb.empty()) << said;
    const std::string root = folder / "root";
    ASSERT_EQ(shell("dpkg -x '" + deb + "' '" + root + "'", &said), 0) << said;

    for (const char* file :
         {"usr/lib/vst/Orbisto.so", "usr/lib/lv2/Orbisto.lv2/manifest.ttl",
          "usr/lib/lv2/Orbisto.lv2/orbisto.ttl", "usr/lib/lv2/Orbisto.lv2/presets.ttl",
          "usr/lib/lv2/Orbisto.lv2/" ORBISTO_LV2_DSP_BINARY,
          "usr/lib/lv2/Orbisto.lv2/" ORBISTO_LV2_UI_BINARY, "usr/bin/orbisto-render",
          "usr/bin/orbisto-inspect", "usr/bin/orbisto-standalone"})
        EXPECT_TRUE(exists(root + "/" + file)) << file;

    // VST 2.4, through the project's host.
    std::string error;
    auto vst = vsthost::Plugin::load(root + "/usr/lib/vst/Orbisto.so", &error);
    ASSERT_TRUE(vst) << error;
    EXPECT_EQ(vst->effectName(), "Orbisto");
    vst->start(44100.0, 256);
    std::vector<float> in(256, 0.5f), outL(256), outR(256);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    vst->processReplacing(inputs, outputs, 256);
    EXPECT_GT(std::fabs(outL[255]) + std::fabs(outR[255]), 0.1f);

    // LV2, through lilv: no word on stderr, both plug-ins play.
    lv2rig::World world(root + "/usr/lib/lv2/Orbisto.lv2");
    EXPECT_EQ(world.loadLog(), "");
    for (const char* uri : {ORBISTO_LV2_STEREO_URI, ORBISTO_LV2_MONO_URI}) {
        lv2rig::Instance lv2(world, uri, 44100.0);
        ASSERT_TRUE(lv2.ok()) << uri;
        std::fill(outL.begin(), outL.end(), 0.0f);
        lv2.run(in.data(), in.data(), outL.data(), outR.data(), 256);
        EXPECT_GT(std::fabs(outL[255]) + std::fabs(outR[255]), 0.1f) << uri;
        const LilvNode* library = lilv_plugin_get_library_uri(world.plugin(uri));
        EXPECT_NE(std::string(lilv_node_as_uri(library)).find(root), std::string::npos);
        // Its panel, from there too.
        LilvUIs* uis = lilv_plugin_get_uis(world.plugin(uri));
        ASSERT_EQ(lilv_uis_size(uis), 1u);
        char* ui = lilv_file_uri_parse(
            lilv_node_as_uri(lilv_ui_get_binary_uri(lilv_uis_get(uis, lilv_uis_begin(uis)))), nullptr);
        EXPECT_EQ(std::string(ui), root + "/usr/lib/lv2/Orbisto.lv2/" ORBISTO_LV2_UI_BINARY);
        void* uiLibrary = dlopen(ui, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(uiLibrary, nullptr) << dlerror();
        if (uiLibrary) {
            EXPECT_NE(dlsym(uiLibrary, "lv2ui_descriptor"), nullptr);
            dlclose(uiLibrary);
        }
        lilv_free(ui);
        lilv_uis_free(uis);
    }

    // The installed tool reads the installed plug-in.
    said.clear();
    EXPECT_EQ(shell("'" + root + "/usr/bin/orbisto-inspect' '" + root + "/usr/lib/vst/Orbisto.so'", &said), 0);
    EXPECT_NE(said.find("name         Orbisto"), std::string::npos) << said;
}

}  // namespace
