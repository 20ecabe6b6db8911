// lv2apply, the command-line LV2 host of lilv, renders a file through the
// stereo plug-in; without a transport, MIDI or an atom port of its own, the
// result is what Orbisto.so gives under a host without time info.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/lv2/twin_render.h"
#include "tests/midi/temp_folder.h"

namespace {

using namespace orbisto_lv2;

bool writeStereo(const std::string& path, const twin::Script& s) {
    std::vector<float> left, right;
    twin::demoInput(s, &left, &right);
    SF_INFO info{};
    info.samplerate = static_cast<int>(s.rate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    std::vector<float> frames;
    for (size_t i = 0; i < left.size(); ++i) {
        frames.push_back(left[i]);
        frames.push_back(right[i]);
    }
    const bool ok = sf_writef_float(file, frames.data(), s.frames) == s.frames;
    return sf_close(file) == 0 && ok;
}

bool readStereo(const std::string& path, twin::Audio* audio) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file || info.channels != 2) return false;
    std::vector<float> frames(static_cast<size_t>(info.frames) * 2);
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    for (sf_count_t i = 0; i < got; ++i) {
        audio->left.push_back(frames[2 * i]);
        audio->right.push_back(frames[2 * i + 1]);
    }
    return got == info.frames;
}

TEST(Lv2Apply, RendersAFileThroughTheStereoPlugin) {
    TempFolder folder;
    ScopedEnv dataDir("ORBISTO_DATA_DIR", folder.path().c_str());
    // A search path that holds our bundle and nothing else.
    ASSERT_EQ(::mkdir((folder / "lv2").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(ORBISTO_LV2_BUNDLE_DIR, (folder / "lv2/Orbisto.lv2").c_str()), 0);

    twin::Script script;
    script.frames = 30000;
    script.transport = false;
    script.blockPattern = {1};  // lv2apply runs the plug-in one frame at a time
    script.changes = {{0, 2, 75.0f}, {0, kTempoSyncPort, 0.0f}, {0, kRatePort, 2.5f}};
    ASSERT_TRUE(writeStereo(folder / "in.wav", script));

    std::string command = "LV2_PATH='" + folder.path() + "/lv2' ";
#ifdef ORBISTO_ASAN_RUNTIME
    // The plug-in was built with AddressSanitizer: its runtime must come first.
    command += "LD_PRELOAD='" ORBISTO_ASAN_RUNTIME "' ASAN_OPTIONS=detect_leaks=0 ";
#endif
    command += std::string(ORBISTO_LV2APPLY) + " -i '" + (folder / "in.wav") + "' -o '" +
               (folder / "out.wav") + "' -c depth 75 -c tempo_sync 0 -c rate 2.5 " +
               ORBISTO_LV2_STEREO_URI + " 2>&1";
    std::string said;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) said += line;
    EXPECT_EQ(pclose(pipe), 0) << said;
    EXPECT_EQ(said, "");

    twin::Audio rendered;
    ASSERT_TRUE(readStereo(folder / "out.wav", &rendered));
    EXPECT_EQ(twin::firstDifference(rendered, twin::renderVst(script, -1)), "");
}

}  // namespace
