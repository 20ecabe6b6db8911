// What orbisto-render tells an effect, read back from a probe effect's output:
// the song position of every block, each note at its sample, the pin answers.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "tests/tools/render_test_support.h"

using namespace rendertest;

namespace {

Audio renderProbe(ScratchDir& d, std::vector<std::string> args) {
    args.insert(args.begin(), {"--plugin", ORBISTO_PROBE_PATH});
    args.push_back(d.path("probe.wav"));
    const RunResult r = runRender(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Audio out;
    EXPECT_TRUE(readAudio(d.path("probe.wav"), &out));
    return out;
}

}  // namespace

TEST(RenderHostProbe, SongPositionFollowsTempoAndStartBeatEveryBlock) {
    ScratchDir d;
    const Audio out = renderProbe(d, {"--tempo", "90", "--start-beat", "-2", "--block", "300"});
    ASSERT_EQ(out.channels, 2);
    ASSERT_GT(out.frames(), 0u);
    for (size_t i = 0; i < out.frames(); i += 37) {
        const size_t blockStart = i / 300 * 300;
        const double expected = -2.0 + blockStart / 44100.0 * 90.0 / 60.0;
        ASSERT_NEAR(out.at(i, 0), expected, 1e-4) << "frame " << i;
    }
    const Audio none = renderProbe(d, {"--no-transport"});
    for (size_t i = 0; i < none.frames(); i += 101) ASSERT_EQ(none.at(i, 0), -1.0f);
}

TEST(RenderHostProbe, NotesArriveAtTheirSample) {
    ScratchDir d;
    // At 120 BPM and 44.1 kHz a quarter note is 22050 samples.
    writeNotesFile(d.path("notes.mid"), {0.0, 0.5, 1.25, 3.0}, 72);
    const size_t expected[] = {0, 11025, 27563, 66150};
    for (const char* block : {"1", "256", "4096"}) {
        const Audio out = renderProbe(d, {"--midi", d.path("notes.mid"), "--block", block});
        std::vector<size_t> found;
        for (size_t i = 0; i < out.frames(); ++i)
            if (out.at(i, 1) != 0.0f) {
                EXPECT_EQ(out.at(i, 1), 72.0f) << "block " << block << ", frame " << i;
                found.push_back(i);
            }
        EXPECT_EQ(found, std::vector<size_t>(std::begin(expected), std::end(expected)))
            << "block " << block;
    }
}

TEST(RenderHostProbe, MonoReportsTheSecondInputUnconnected) {
    ScratchDir d;
    Audio mono;
    mono.channels = 1;
    mono.rate = 44100;
    mono.samples.assign(1000, 0.1f);
    ASSERT_TRUE(writeAudio(d.path("mono.wav"), mono, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const Audio path = renderProbe(d, {"--mono", d.path("mono.wav")});
    const Audio both = renderProbe(d, {d.path("mono.wav")});
    ASSERT_EQ(path.frames(), 1000u);
    EXPECT_EQ(path.at(500, 1), 0.5f);
    EXPECT_EQ(both.at(500, 1), 0.0f);
}

// The look-ups by name and display text, on an effect whose texts are known.
TEST(RenderHostProbe, ParameterValuesByNumberTextAndCutText) {
    struct Case {
        std::string set;
        int exitCode;
        const char* shown;  // Level, Mode as --list-params prints them, or part of the error
    };
    const Case cases[] = {
        {"Level=75", 0, "075"},          // display terms
        {"level=0.25", 0, "025"},        // normalized; names ignore case
        {"Level=40%", 0, "040"},         // with the label as unit
        {"Level=0", 0, "000"},           // both readings agree
        {"Level=1", 2, "Level=1 is ambiguous: normalized 1 shows \"100\", display \"001\""},
        {"Level=display:1", 0, "001"},
        {"Level=norm:1", 0, "100"},
        {"Level=150", 2, "bad value \"150\" for Level; it accepts a normalized value 0..1 or a display value: 000..100 %"},
        {"Mode=hard", 0, "hard"},
        {"Mode=very loud", 0, "very lou"},  // the host reads eight characters
        {"Mode=Soft", 0, "soft"},
        {"Mode=medium", 2, "it accepts a normalized value 0..1 or a display value: soft, hard, very lou"},
        {"Volume=3", 2, "unknown parameter \"Volume\"; the plug-in has: Level, Mode"},
    };
    for (const Case& c : cases) {
        const RunResult r =
            runRender({"--plugin", ORBISTO_PROBE_PATH, "--set", c.set, "--list-params"});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.set << ": " << r.err;
        const std::string& text = c.exitCode == 0 ? r.out : r.err;
        EXPECT_NE(text.find(c.shown), std::string::npos) << c.set << ": " << text;
    }
}
