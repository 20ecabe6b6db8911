// Loading Orbisto.so the way a host does: entry points, exported symbols,
// the version check, and the host library's errors for broken plug-ins.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "tools/vsthost/vst_host.h"

using vsthost::Plugin;

TEST(PluginLoading, BothEntryPointsAreOneFunctionAndNothingElseIsExported) {
    // RTLD_NOW resolves every symbol at load, so a missing one fails here, and RTLD_LOCAL keeps
    // the library's symbols out of the global scope.
    void* library = dlopen(ORBISTO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    void* vstMain = dlsym(library, "VSTPluginMain");
    void* main = dlsym(library, "main");
    EXPECT_NE(vstMain, nullptr);
    // Both names resolve to the same address, so main and VSTPluginMain are one function.
    EXPECT_EQ(vstMain, main);
    // A null callback cannot answer the version check: no effect.
    auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(vstMain);
    EXPECT_EQ(entry(nullptr), nullptr);
    dlclose(library);

    // nm -D --defined-only lists the dynamic symbols the library defines, one per line as address,
    // type letter and name. Lines that do not split into three fields are skipped.
    std::string command = std::string("nm -D --defined-only ") + ORBISTO_PLUGIN_PATH;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char address[64], type[8], name[400];
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3) exported.insert(name);
    }
    // pclose returns nm's exit status. The symbol set is compared only after nm exited with 0.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(exported, (std::set<std::string>{"VSTPluginMain", "main"}));
}

TEST(PluginLoading, HostVersionZeroGetsNoEffect) {
    vsthost::HostConfig config;
    // The host is configured to answer 0 to the version check, and the loader must then report
    // that no effect came back.
    config.versionAnswer = 0;
    std::string error;
    EXPECT_EQ(Plugin::load(ORBISTO_PLUGIN_PATH, &error, config), nullptr);
    EXPECT_NE(error.find("returned no effect"), std::string::npos) << error;
}

TEST(PluginLoading, TheRecordAsAHostReadsIt) {
    std::string error;
    auto plugin = Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    ASSERT_TRUE(plugin) << error;
    const AEffect* e = plugin->effect();
    // magic and uniqueID are compared as raw numbers. numPrograms 23 and numParams 16 set the
    // bounds the dispatcher tests probe.
    EXPECT_EQ(e->magic, 0x56737450);
    EXPECT_EQ(e->uniqueID, 0x4B526F62);
    EXPECT_EQ(e->numPrograms, 23);
    EXPECT_EQ(e->numParams, 16);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->version, 1);
    EXPECT_FLOAT_EQ(e->ioRatio, 1.0f);
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    // One bitwise AND checks that the chunk, synth and double-precision flags are all clear.
    EXPECT_FALSE(e->flags & (effFlagsProgramChunks | effFlagsIsSynth | effFlagsCanDoubleReplacing));
    EXPECT_NE(e->object, nullptr);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_NE(e->processDoubleReplacing, nullptr);
    EXPECT_NE(e->process, nullptr);
}

TEST(PluginLoading, ClosingDestroysTheEffectAndAnotherCanBeMade) {
    // Run under ASan: a leaked effect or editor fails the sanitizer build.
    for (int round = 0; round < 3; ++round) {
        std::string error;
        auto plugin = Plugin::load(ORBISTO_PLUGIN_PATH, &error);
        ASSERT_TRUE(plugin) << error;
        plugin->start(48000.0, 256);
        // effClose answers 1, and after it the wrapper reports the plug-in closed and answers 0 to
        // further calls.
        EXPECT_EQ(plugin->dispatch(effClose), 1);
        EXPECT_FALSE(plugin->isOpen());
        EXPECT_EQ(plugin->dispatch(effGetVstVersion), 0);  // nothing left to ask
    }
}

TEST(PluginLoading, LoaderErrorsSayWhatIsWrong) {
    const std::string textFile = std::string(::testing::TempDir()) + "/not-a-plugin.so";
    // A text file named like a shared object, so loading fails inside the library loader rather
    // than at finding the file.
    std::ofstream(textFile) << "this is text, not a shared library\n";
    // Each path fails at a different stage: a missing file, a file that is not a library, a
    // directory, and the three fixture builds with no entry point, a null effect and a wrong
    // magic.
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {"/nonexistent/Orbisto.so", "No such file"},
        {textFile, "not a loadable library"},
        {::testing::TempDir(), "not a file"},
        {FIXTURE_NO_ENTRY, "no VST 2.4 entry point"},
        {FIXTURE_NULL_EFFECT, "returned no effect"},
        {FIXTURE_BAD_MAGIC, "wrong magic"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Plugin::load(c.path, &error), nullptr) << c.path;
        // Only a fragment of each message has to appear, so the loader may add the path or system
        // text around it.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
    }
}
