// Every file type orbisto-render reads and writes, round-tripped through the
// plug-in: channels, rate, length and the plug-in's output within the type's
// precision; unreadable files of every type refused with nothing written.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tests/tools/render_test_support.h"
#include "tools/render/demo_signal.h"
#include "tools/render/plugin_setup.h"
#include "tools/render/render_options.h"
#include "tools/render/render_session.h"

using namespace rendertest;

namespace {

constexpr int kRate = 48000;  // a rate every type holds, Opus included
constexpr size_t kFrames = 72000;
constexpr double kExact = 0.0;
constexpr double kLossy = -1.0;  // compared by signal-to-error ratio, not sample by sample
const double kStep16 = 2.0 / 32768.0;       // libsndfile scales by 2^15 - 1 out, 2^15 in
const double kStep24 = 2.0 / 8388608.0;
const double kStep32 = 1e-7;                 // float's own precision decides
// At the quality written here the codecs keep these tones 26 dB (Opus) to 58 dB
// (MP3) above the error; a swapped channel, a wrong pan or a shift by the codec's
// delay falls far below.
constexpr double kMinLossySnrDb = 20.0;

// Different tones left and right, so a channel swap cannot pass.
Audio tones() {
    Audio a;
    a.channels = 2;
    a.rate = kRate;
    for (size_t i = 0; i < kFrames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        a.samples.push_back(static_cast<float>(0.5 * std::sin(6.283185307179586 * 220.0 * t)));
        a.samples.push_back(static_cast<float>(0.4 * std::sin(6.283185307179586 * 330.0 * t)));
    }
    return a;
}

int formatOf(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return 0;
    sf_close(f);
    return info.format;
}

// The panning program every render here goes through.
const char* const kProgram = "5";

RunResult renderPanned(const std::string& in, const std::string& out) {
    return runRender({"--program", kProgram, in, out});
}

// Interleaved audio in memory as a renderer source.
class MemorySource : public render::AudioSource {
public:
    explicit MemorySource(const Audio& audio) : audio_(audio) {}
    int channels() const override { return audio_.channels; }
    double sampleRate() const override { return audio_.rate; }
    int64_t frames() const override { return static_cast<int64_t>(audio_.frames()); }
    int read(float* const* channels, int n) override {
        const size_t count = std::min(static_cast<size_t>(n), audio_.frames() - at_);
        for (size_t i = 0; i < count; ++i)
            for (int ch = 0; ch < audio_.channels; ++ch) channels[ch][i] = audio_.at(at_ + i, ch);
        at_ += count;
        return static_cast<int>(count);
    }

private:
    const Audio& audio_;
    size_t at_ = 0;
};

// The reference: the plug-in driven in this process the way the tool drives it
// (same block size, transport and program), its output kept in memory, so no
// file reading or writing of the tool's own stands between.
Audio pluginOutput(const Audio& in) {
    Audio out;
    std::string error;
    vsthost::HostConfig config;
    config.sampleRate = in.rate;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error, config);
    EXPECT_TRUE(plugin) << error;
    if (!plugin) return out;
    render::RenderSettings settings;
    settings.rate = in.rate;
    plugin->start(settings.rate, settings.block);
    EXPECT_TRUE(render::selectProgram(plugin.get(), kProgram, &error)) << error;
    out.channels = plugin->effect()->numOutputs;
    out.rate = in.rate;
    MemorySource source(in);
    const render::BlockSink keep = [&](const float* const* outputs, int n, std::string*) {
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < out.channels; ++ch) out.samples.push_back(outputs[ch][i]);
        return true;
    };
    EXPECT_TRUE(render::renderThrough(plugin.get(), &source, nullptr, settings, keep, nullptr,
                                      nullptr, nullptr, &error))
        << error;
    return out;
}

double snrDb(const Audio& reference, const Audio& out, int channel) {
    double signal = 0.0, noise = 0.0;
    for (size_t i = 0; i < reference.frames(); ++i) {
        const double r = reference.at(i, channel);
        const double d = out.at(i, channel) - r;
        signal += r * r;
        noise += d * d;
    }
    return noise == 0.0 ? 999.0 : 10.0 * std::log10(signal / noise);
}

double maxError(const Audio& reference, const Audio& out) {
    double worst = 0.0;
    for (size_t i = 0; i < reference.samples.size(); ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(out.samples[i]) -
                                          reference.samples[i]));
    return worst;
}

// Checks out against the plug-in's output: shape exactly, samples within tolerance
// (kLossy: by signal-to-error ratio per channel).
void expectPluginOutput(const Audio& reference, const std::string& path, double tolerance,
                        const std::string& what) {
    Audio out;
    ASSERT_TRUE(readAudio(path, &out)) << what;
    EXPECT_EQ(out.channels, 2) << what;
    EXPECT_EQ(out.rate, reference.rate) << what;
    ASSERT_EQ(out.frames(), reference.frames()) << what;
    if (tolerance == kLossy) {
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_GE(snrDb(reference, out, ch), kMinLossySnrDb) << what << ", channel " << ch;
    } else {
        EXPECT_LE(maxError(reference, out), tolerance) << what;
    }
}

// How far the reference's left gain travels: the tests only mean something when
// the program really pans.
double gainSwingDb(const Audio& in, const Audio& out) {
    const size_t window = 2400;
    double lo = 1e9, hi = -1e9;
    for (size_t start = 0; start + window <= in.frames(); start += window) {
        double a = 0.0, b = 0.0;
        for (size_t i = start; i < start + window; ++i) {
            a += in.at(i, 0) * in.at(i, 0);
            b += out.at(i, 0) * out.at(i, 0);
        }
        const double db = 10.0 * std::log10((b + 1e-12) / a);
        lo = std::min(lo, db);
        hi = std::max(hi, db);
    }
    return hi - lo;
}

}  // namespace

TEST(RenderFormats, EveryOutputTypeHoldsThePluginOutput) {
    struct Case {
        const char* name;
        int format;
        double tolerance;
    };
    const Case cases[] = {
        {"out.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, kExact},
        {"OUT.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, kExact},
        {"out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, kStep24},
        {"out.aif", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, kExact},
        {"out.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, kExact},
        {"out.aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, kExact},
        {"out.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, kExact},
        {"out.w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT, kExact},
        {"out.rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, kExact},
        {"out.au", SF_FORMAT_AU | SF_FORMAT_FLOAT, kExact},
        {"out.snd", SF_FORMAT_AU | SF_FORMAT_FLOAT, kExact},
        {"out.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, kLossy},
        {"out.oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS, kLossy},
        {"out.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, kLossy},
        {"out.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, kLossy},
    };
    ScratchDir d;
    const Audio in = tones();
    ASSERT_TRUE(writeAudio(d.path("in.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const Audio reference = pluginOutput(in);
    ASSERT_GT(gainSwingDb(in, reference), 6.0) << "the program should pan these tones";

    for (const Case& c : cases) {
        const RunResult r = renderPanned(d.path("in.wav"), d.path(c.name));
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(formatOf(d.path(c.name)), c.format) << c.name;
        expectPluginOutput(reference, d.path(c.name), c.tolerance, c.name);
    }
}

TEST(RenderFormats, EveryInputTypeRendersItsDecodedAudio) {
    struct Case {
        const char* name;
        int format;       // made by libsndfile itself
        const char* out;  // what it is rendered into
        int outFormat;    // the input's sample format kept, never below 16 bits
        double tolerance;
        bool wholeBlocks = false;  // ADPCM: libsndfile reports the last block's padding too
    };
    const Case cases[] = {
        {"in16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kStep16},
        {"in8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kStep16},
        {"in24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, kStep24},
        {"in16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "out.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, kStep16},
        {"alac.caf", SF_FORMAT_CAF | SF_FORMAT_ALAC_16, "out.caf", SF_FORMAT_CAF | SF_FORMAT_ALAC_16, kStep16},
        {"alac20.caf", SF_FORMAT_CAF | SF_FORMAT_ALAC_20, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, kStep24},
        {"double.w64", SF_FORMAT_W64 | SF_FORMAT_DOUBLE, "out.w64", SF_FORMAT_W64 | SF_FORMAT_DOUBLE, kExact},
        {"in32.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_32, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, kStep32},
        {"ulaw.au", SF_FORMAT_AU | SF_FORMAT_ULAW, "out.au", SF_FORMAT_AU | SF_FORMAT_PCM_16, kStep16},
        {"adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kStep16, true},
        {"in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "out.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, kExact},
        {"in.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, "out.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, kExact},
        {"in.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, kStep24},
        {"in.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "out.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, kLossy},
    };
    ScratchDir d;
    const Audio in = tones();
    for (const Case& c : cases) {
        ASSERT_TRUE(writeAudio(d.path(c.name), in, c.format)) << c.name;
        // The reference: the plug-in's output for the input as libsndfile decodes it.
        Audio decoded;
        ASSERT_TRUE(readAudio(d.path(c.name), &decoded)) << c.name;
        const Audio reference = pluginOutput(decoded);
        // Lossy inputs keep their length too: libsndfile trims the codec's delay and padding.
        if (c.wholeBlocks) {
            EXPECT_GE(reference.frames(), kFrames) << c.name;
            EXPECT_LT(reference.frames(), kFrames + 4096) << c.name;
        } else {
            EXPECT_EQ(reference.frames(), kFrames) << c.name;
        }

        const std::string what = std::string(c.name) + " -> " + c.out;
        const RunResult r = renderPanned(d.path(c.name), d.path(c.out));
        ASSERT_EQ(r.exitCode, 0) << what << ": " << r.err;
        EXPECT_EQ(r.err, "") << what;
        EXPECT_EQ(formatOf(d.path(c.out)), c.outFormat) << what;
        expectPluginOutput(reference, d.path(c.out), c.tolerance, what);
    }
}

TEST(RenderFormats, TheDemoRendersAtARateTheOutputTypeHolds) {
    ScratchDir d;
    const RunResult r = runRender({d.path("demo.opus")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Audio out;
    ASSERT_TRUE(readAudio(d.path("demo.opus"), &out));
    EXPECT_EQ(out.rate, 48000);
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.frames(), static_cast<size_t>(render::kDemoBars * 4 * 0.5 * 48000));
}

TEST(RenderFormats, UnreadableFilesOfEveryTypeAreRefused) {
    const char* const extensions[] = {"wav", "flac", "aif", "aiff", "aifc", "caf", "w64",
                                      "rf64", "au", "snd", "ogg", "oga", "opus", "mp3"};
    const char* const contents[] = {"this is not audio\n", ""};
    ScratchDir d;
    for (const char* ext : extensions) {
        for (const char* content : contents) {
            const std::string name = d.path(std::string("bad.") + ext);
            writeText(name, content);
            const std::string what = std::string(".") + ext + (*content ? " text" : " empty");
            const RunResult r = runRender({name, d.path("out.wav")});
            EXPECT_EQ(r.exitCode, render::kExitInput) << what << ": " << r.err;
            EXPECT_EQ(r.err.rfind("orbisto-render: unsupported or damaged audio file " + name, 0),
                      0u)
                << what << ": " << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
            EXPECT_EQ(d.files().size(), 1u) << what << " left a file behind";
            std::remove(name.c_str());
        }
    }
}
