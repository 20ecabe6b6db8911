// orbisto-render run as a user runs it: the demo, channel paths, quiet success,
// and every kind of bad input giving one line, its exit code and no output file.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "tests/tools/render_test_support.h"
#include "tools/render/demo_signal.h"
#include "tools/render/render_options.h"

using namespace rendertest;

namespace {

// Interleaved sine with channel c at 220 + 110c Hz and amplitude 0.5. The frame count is
// truncated: 0.5 s at 44100 Hz gives 22050 frames, and 0 s gives the empty file used below.
Audio sine(int channels, double seconds, int rate = 44100) {
    Audio a;
    a.channels = channels;
    a.rate = rate;
    const size_t frames = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            a.samples.push_back(
                static_cast<float>(0.5 * std::sin(6.283185307 * (220.0 + 110.0 * c) * i / rate)));
    return a;
}

}  // namespace

// Renders the demo twice and compares bytes, so any run-to-run difference in the audio or the plot
// fails.
TEST(RenderCli, DemoRendersIdenticallyEveryTime) {
    ScratchDir d;
    const RunResult a = runRender({d.path("a.wav"), "--plot", d.path("a.png")});
    const RunResult b = runRender({d.path("b.wav"), "--plot", d.path("b.png")});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_TRUE(fileBytes(d.path("a.wav")) == fileBytes(d.path("b.wav")));
    EXPECT_TRUE(fileBytes(d.path("a.png")) == fileBytes(d.path("b.png")));
    // A PNG file starts with one byte and then "PNG", so bytes 1 to 3 are compared.
    EXPECT_EQ(fileBytes(d.path("a.png")).compare(1, 3, "PNG"), 0);
    // Quiet on success when stderr is not a terminal: no progress bar, no chatter.
    EXPECT_EQ(a.err, "");

    Audio out;
    ASSERT_TRUE(readAudio(d.path("a.wav"), &out));
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.rate, 44100);
    // Bars of four half-second beats; two bars would be 2 × 4 × 0.5 × 44100 = 176400 frames.
    EXPECT_EQ(out.frames(), static_cast<size_t>(render::kDemoBars * 4 * 0.5 * 44100));
    float peak = 0.0f;
    for (float s : out.samples) peak = std::max(peak, std::fabs(s));
    // Loud enough to matter, yet never beyond full scale.
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 1.0f);
}

// Two identical sources: one read in a single call, one 333 frames at a time, so block edges fall
// at odd places; the samples must match exactly.
TEST(RenderCli, DemoSignalDoesNotDependOnBlockSize) {
    render::DemoSource whole(44100.0, 120.0, false), pieces(44100.0, 120.0, false);
    std::vector<float> l1(whole.frames()), r1(whole.frames()), l2(whole.frames()),
        r2(whole.frames());
    float* a[] = {l1.data(), r1.data()};
    ASSERT_EQ(whole.read(a, static_cast<int>(whole.frames())), whole.frames());
    for (size_t at = 0; at < l2.size();) {
        float* b[] = {l2.data() + at, r2.data() + at};
        const int n = pieces.read(b, 333);
        // A zero read would otherwise loop forever.
        ASSERT_GT(n, 0);
        at += static_cast<size_t>(n);
    }
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(r1, r2);
}

TEST(RenderCli, FileFormatsAndChannelPaths) {
    ScratchDir d;
    // Half a second each: 16-bit stereo WAV and 24-bit mono AIFF.
    ASSERT_TRUE(writeAudio(d.path("stereo16.wav"), sine(2, 0.5), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE(writeAudio(d.path("mono.aiff"), sine(1, 0.5), SF_FORMAT_AIFF | SF_FORMAT_PCM_24));

    // The input's bit depth is kept where the container holds it; --float asks for float.
    ASSERT_EQ(runRender({d.path("stereo16.wav"), d.path("out.flac")}).exitCode, 0);
    SF_INFO info{};
    SNDFILE* f = sf_open(d.path("out.flac").c_str(), SFM_READ, &info);
    ASSERT_TRUE(f);
    sf_close(f);
    // The FLAC output keeps the input's 16-bit PCM.
    EXPECT_EQ(info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    ASSERT_EQ(runRender({"--float", d.path("stereo16.wav"), d.path("out.aif")}).exitCode, 0);
    f = sf_open(d.path("out.aif").c_str(), SFM_READ, &info);
    ASSERT_TRUE(f);
    sf_close(f);
    EXPECT_EQ(info.format, SF_FORMAT_AIFF | SF_FORMAT_FLOAT);

    // A mono input renders to the effect's two outputs, through the mono path or both inputs.
    for (bool mono : {true, false}) {
        std::vector<std::string> args{d.path("mono.aiff"), d.path("mono-out.wav")};
        if (mono) args.insert(args.begin(), "--mono");
        const RunResult r = runRender(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        Audio out;
        ASSERT_TRUE(readAudio(d.path("mono-out.wav"), &out));
        EXPECT_EQ(out.channels, 2);
        // Both paths give two channels of the input's full 22050 frames.
        EXPECT_EQ(out.frames(), 22050u);
    }
    // The demo has a mono form too.
    EXPECT_EQ(runRender({"--mono", "--rate", "48000", d.path("demo-mono.wav")}).exitCode, 0);
    Audio demo;
    ASSERT_TRUE(readAudio(d.path("demo-mono.wav"), &demo));
    EXPECT_EQ(demo.rate, 48000);
}

TEST(RenderCli, ListsWhatAHostSees) {
    const RunResult programs = runRender({"--list-programs"});
    ASSERT_EQ(programs.exitCode, 0) << programs.err;
    // The program list must show a "*" before program 0, and the parameter list a parameter
    // numbered 15.
    EXPECT_NE(programs.out.find("*  0"), std::string::npos) << programs.out;
    const RunResult params = runRender({"--list-params"});
    ASSERT_EQ(params.exitCode, 0) << params.err;
    EXPECT_NE(params.out.find(" 15 "), std::string::npos) << params.out;
}

// One failing invocation: a name for failure messages, the arguments, the exit code, and a
// fragment that stderr must contain once "@" is expanded.
struct BadCase {
    const char* what;
    std::vector<std::string> args;  // "@" stands for the scratch folder
    int exitCode;
    const char* message;
};

TEST(RenderCli, BadInputGivesOneLineAnExitCodeAndNoOutput) {
    ScratchDir d;
    ASSERT_TRUE(writeAudio(d.path("in.wav"), sine(2, 0.2), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE(writeAudio(d.path("mono.wav"), sine(1, 0.2), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE(writeAudio(d.path("three.wav"), sine(3, 0.2), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE(writeAudio(d.path("in96.wav"), sine(2, 0.2, 96000), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE(writeAudio(d.path("empty.wav"), sine(2, 0.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    writeText(d.path("text.wav"), "this is not audio\n");
    writeText(d.path("text.mid"), "this is not MIDI either\n");
    writeText(d.path("text.so"), "nor a library\n");
    writeNotesFile(d.path("whole.mid"), {0.0, 1.0, 2.0, 3.0});
    // A valid notes file cut to its first 30 bytes, for the truncated-MIDI case.
    writeText(d.path("cut.mid"), fileBytes(d.path("whole.mid")).substr(0, 30));
    writeText(d.path("existing.wav"), "keep me");
    ::mkdir(d.path("folder.wav").c_str(), 0755);
    ::mkfifo(d.path("pipe.wav").c_str(), 0644);
    ::mkfifo(d.path("pipe.png").c_str(), 0644);
    // The folder as it stands, including the folder and pipes made above; every failing run must
    // leave exactly these names.
    const std::vector<std::string> before = d.files();

    using namespace render;
    const std::vector<BadCase> cases = {
        {"missing input", {"@/nothing.wav", "@/out.wav"}, kExitInput, "cannot read @/nothing.wav: No such file"},
        {"input is a folder", {"@", "@/out.wav"}, kExitInput, "it is a folder"},
        {"not audio", {"@/text.wav", "@/out.wav"}, kExitInput, "unsupported or damaged audio file"},
        {"input without samples", {"@/empty.wav", "@/out.wav"}, kExitInput, "the input @/empty.wav holds no audio"},
        {"three channels", {"@/three.wav", "@/out.wav"}, kExitInput, "3 channels; only mono and stereo"},
        {"mono path with stereo input", {"--mono", "@/in.wav", "@/out.wav"}, kExitInput, "--mono needs a one-channel input"},
        {"output type", {"@/in.wav", "@/out.m4a"}, kExitOutput, "unsupported output type \".m4a\": use .wav .flac"},
        {"float into FLAC", {"--float", "@/in.wav", "@/out.flac"}, kExitOutput, "FLAC cannot hold float"},
        {"float into a lossy type", {"--float", "@/in.wav", "@/out.mp3"}, kExitOutput, "MP3 is lossy and holds no float samples"},
        {"rate Opus cannot hold", {"@/in.wav", "@/out.opus"}, kExitOutput, "Ogg Opus holds 8000, 12000, 16000, 24000 or 48000 Hz and the audio is at 44100 Hz"},
        {"rate MP3 cannot hold", {"@/in96.wav", "@/out.mp3"}, kExitOutput, "MP3 holds 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 or 48000 Hz"},
        {"rate Vorbis cannot hold", {"--rate", "384000", "@/out.ogg"}, kExitOutput, "Ogg Vorbis holds up to 200000 Hz and the audio is at 384000 Hz"},
        {"output folder missing", {"@/in.wav", "@/no/such/out.wav"}, kExitOutput, "cannot write @/no/such/out.wav"},
        {"output is a folder", {"@/in.wav", "@/"}, kExitOutput, "unsupported output type"},
        {"output is a folder named .wav", {"@/in.wav", "@/folder.wav"}, kExitOutput, "cannot write @/folder.wav: it is a folder"},
        {"output is a pipe", {"@/in.wav", "@/pipe.wav"}, kExitOutput, "cannot write @/pipe.wav: not a regular file"},
        {"plot is a pipe", {"@/in.wav", "--plot", "@/pipe.png", "@/out.wav"}, kExitOutput, "cannot write @/pipe.png: not a regular file"},
        {"plot type", {"@/in.wav", "@/out.wav", "--plot", "@/plot.svg"}, kExitOutput, "use .png"},
        {"plot folder missing", {"@/in.wav", "@/out.wav", "--plot", "@/no/plot.png"}, kExitOutput, "cannot write @/no/plot.png"},
        {"plug-in missing", {"--plugin", "@/none.so", "@/out.wav"}, kExitPlugin, "cannot load plug-in @/none.so: No such file"},
        {"plug-in not a library", {"--plugin", "@/text.so", "@/out.wav"}, kExitPlugin, "not a loadable library"},
        {"plug-in without entry", {"--plugin", "/lib/x86_64-linux-gnu/libm.so.6", "@/out.wav"}, kExitPlugin, "no VST 2.4 entry point"},
        {"MIDI missing", {"--midi", "@/none.mid", "@/out.wav"}, kExitMidi, "cannot read MIDI file"},
        {"MIDI unparseable", {"--midi", "@/text.mid", "@/out.wav"}, kExitMidi, "cannot parse MIDI file @/text.mid"},
        {"MIDI truncated", {"--midi", "@/cut.mid", "@/out.wav"}, kExitMidi, "cannot parse MIDI file @/cut.mid"},
        {"block zero", {"--block", "0", "@/out.wav"}, kExitUsage, "--block must be a whole number of samples from 1 to 16384"},
        {"block too large", {"--block", "65536", "@/out.wav"}, kExitUsage, "--block must be"},
        {"block not a number", {"--block", "lots", "@/out.wav"}, kExitUsage, "got \"lots\""},
        {"rate too low", {"--rate", "1000", "@/out.wav"}, kExitUsage, "--rate must be a whole number of Hz from 8000 to 384000"},
        {"rate not whole", {"--rate", "44100.5", "@/out.wav"}, kExitUsage, "--rate must be"},
        {"rate against a file", {"--rate", "48000", "@/in.wav", "@/out.wav"}, kExitUsage, "no resampling"},
        {"tempo out of range", {"--tempo", "0", "@/out.wav"}, kExitUsage, "--tempo must be"},
        {"unknown option", {"--loud", "@/out.wav"}, kExitUsage, "unknown option --loud"},
        {"no output", {}, kExitUsage, "no OUTPUT file given"},
        {"same file twice", {"@/in.wav", "@/in.wav"}, kExitUsage, "INPUT and OUTPUT are the same file"},
        {"set without value", {"--set", "Depth", "@/out.wav"}, kExitUsage, "--set expects NAME=VALUE"},
        {"unknown parameter", {"--set", "Loudness=3", "@/out.wav"}, kExitUsage, "unknown parameter \"Loudness\""},
        {"program number", {"--program", "99", "@/out.wav"}, kExitUsage, "no program 99"},
        {"program name", {"--program", "Nonesuch", "@/out.wav"}, kExitUsage, "unknown program \"Nonesuch\""},
        {"bad value, third-party", {"--plugin", "/usr/lib/vst/ZamComp-vst.so", "--set", "Ratio=banana", "@/mono.wav", "@/out.wav"}, kExitUsage, "bad value \"banana\" for Ratio; it accepts a normalized value 0..1 or a display value: 1.000000..20.000000"},
        {"stereo into a one-input effect", {"--plugin", "/usr/lib/vst/ZamEQ2-vst.so", "@/in.wav", "@/out.wav"}, kExitInput, "has 1 input; a stereo input does not fit"},
        {"existing output kept on failure", {"--midi", "@/text.mid", "@/existing.wav"}, kExitMidi, "cannot parse MIDI file"},
    };
    // Replaces every "@" with the scratch folder, so "@/out.wav" becomes the folder path plus
    // "/out.wav", and a bare "@" names the folder itself.
    auto expand = [&](std::string s) {
        for (size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, d.dir());
        return s;
    };
    for (const BadCase& c : cases) {
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(expand(a));
        const RunResult r = runRender(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
        // The message must start with the program name and hold exactly one newline, so it is a
        // single line.
        EXPECT_EQ(r.err.rfind("orbisto-render: ", 0), 0u) << c.what;
        EXPECT_NE(r.err.find(expand(c.message)), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        std::vector<std::string> after = d.files();
        // Both lists are sorted so only the set of names counts, not the order files() lists them
        // in; any output, plot or leftover file fails.
        std::sort(after.begin(), after.end());
        std::vector<std::string> expected = before;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(after, expected) << c.what << " left a file behind";
    }
    // The failed render to existing.wav left its contents as they were.
    EXPECT_EQ(fileBytes(d.path("existing.wav")), "keep me");
}

TEST(RenderCli, FailedRenderLeavesExistingOutputAlone) {
    ScratchDir d;
    writeText(d.path("out.wav"), "previous render");
    // The effect loads, then a parameter turns out not to exist: nothing is written.
    const RunResult r = runRender({"--set", "Nonesuch=1", d.path("out.wav")});
    EXPECT_EQ(r.exitCode, render::kExitUsage);
    EXPECT_EQ(fileBytes(d.path("out.wav")), "previous render");
    // No other file, such as a partial output, was created beside it.
    EXPECT_EQ(d.files().size(), 1u);
}
