// The renderer as a real host: audio through effects from Debian's zam-plugins.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "tests/tools/render_test_support.h"

using namespace rendertest;

namespace {

// Largest absolute sample over all frames of one channel; empty audio gives 0.
float peak(const Audio& a, int channel) {
    float p = 0.0f;
    for (size_t i = 0; i < a.frames(); ++i) p = std::max(p, std::fabs(a.at(i, channel)));
    return p;
}

}  // namespace

TEST(RenderThirdParty, FlatEqualizerPassesAudio) {
    ScratchDir d;
    // No input file is named; the plot is checked only for existing.
    const RunResult r = runRender({"--plugin", "/usr/lib/vst/ZamEQ2-vst.so", "--mono",
                                   d.path("eq.wav"), "--plot", d.path("eq.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Audio out;
    ASSERT_TRUE(readAudio(d.path("eq.wav"), &out));
    ASSERT_EQ(out.channels, 1);  // one output: a one-channel file
    EXPECT_GT(peak(out, 0), 0.5f);
    EXPECT_TRUE(fileExists(d.path("eq.png")));
}

TEST(RenderThirdParty, CompressorSettingsChangeTheSound) {
    ScratchDir d;
    Audio loud;
    loud.channels = 1;
    loud.rate = 44100;
    // One second of a 440 Hz sine at 0.9 amplitude, written as float WAV so the level is not
    // quantised.
    for (int i = 0; i < 44100; ++i)
        loud.samples.push_back(static_cast<float>(0.9 * std::sin(6.283185307 * 440.0 * i / 44100)));
    ASSERT_TRUE(writeAudio(d.path("loud.wav"), loud, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const std::string comp = "/usr/lib/vst/ZamComp-vst.so";
    // The render without --set gives the reference level for the same input.
    ASSERT_EQ(runRender({"--plugin", comp, d.path("loud.wav"), d.path("plain.wav")}).exitCode, 0);
    const RunResult r = runRender({"--plugin", comp, "--set", "Threshold=-30", "--set",
                                   "Ratio=20", d.path("loud.wav"), d.path("squeezed.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Audio plain, squeezed;
    ASSERT_TRUE(readAudio(d.path("plain.wav"), &plain));
    ASSERT_TRUE(readAudio(d.path("squeezed.wav"), &squeezed));
    ASSERT_EQ(plain.frames(), 44100u);
    // The last half second, after the attack: at least 12 dB quieter.
    float tailPlain = 0.0f, tailSqueezed = 0.0f;
    // Frames 22050 to 44099, the second half of the one-second file.
    for (size_t i = 22050; i < 44100; ++i) {
        tailPlain = std::max(tailPlain, std::fabs(plain.at(i, 0)));
        tailSqueezed = std::max(tailSqueezed, std::fabs(squeezed.at(i, 0)));
    }
    EXPECT_GT(tailPlain, 0.5f);
    // A factor of 4 is 20·log10(4), about 12.04 dB, which gives the 12 dB in the comment above.
    EXPECT_LT(tailSqueezed, tailPlain / 4.0f);
}

TEST(RenderThirdParty, TempoSyncedDelayFollowsTheTransport) {
    ScratchDir d;
    const std::string delay = "/usr/lib/vst/ZamDelay-vst.so";
    // Each tempo writes its own file, d120.wav or d90.wav. Files differing byte for byte show that
    // the tempo reached the synced delay.
    for (const char* tempo : {"120", "90"}) {
        const RunResult r = runRender({"--plugin", delay, "--mono", "--tempo", tempo, "--set",
                                       "Sync BPM=norm:1", d.path(std::string("d") + tempo + ".wav")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    EXPECT_NE(fileBytes(d.path("d120.wav")), fileBytes(d.path("d90.wav")));
}
