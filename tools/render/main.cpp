// orbisto-render: renders an audio file (or the built-in demo loop) through a
// VST 2.4 effect, offline, with a host transport and MIDI.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "tools/render/atomic_output.h"
#include "tools/render/audio_io.h"
#include "tools/render/demo_signal.h"
#include "tools/render/level_trace.h"
#include "tools/render/midi_part.h"
#include "tools/render/param_resolver.h"
#include "tools/render/plot.h"
#include "tools/render/plugin_setup.h"
#include "tools/render/progress_bar.h"
#include "tools/render/render_options.h"
#include "tools/render/render_session.h"
#include "tools/vsthost/default_plugin.h"
#include "tools/vsthost/vst_host.h"

using namespace render;

namespace {

// Prints one prefixed line to stderr and hands back the code, so each failure is a single return
// of the exit status.
int fail(int code, const std::string& message) {
    std::fprintf(stderr, "orbisto-render: %s\n", message.c_str());
    return code;
}

// Compares the last four characters without regard to case: plot.PNG passes, and a name shorter
// than four characters does not.
bool endsWithPng(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// Builds the plot subtitle, such as demo loop  |  48000 Hz  |  120 BPM from beat 0  |  block 512;
// snprintf cuts off any text past 255 characters.
std::string describeSettings(const RenderOptions& o, double rate) {
    char text[256];
    std::snprintf(text, sizeof text, "%s  |  %.0f Hz  |  %g BPM from beat %g%s  |  block %d%s%s",
                  o.input.empty() ? "demo loop" : o.input.c_str(), rate, o.tempo, o.startBeat,
                  o.transport ? "" : " (no transport)", o.block, o.mono ? "  |  mono" : "",
                  o.midi.empty() ? "" : ("  |  MIDI " + o.midi).c_str());
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    RenderOptions o;
    std::string error;
    if (!parseOptions(argc, argv, &o, &error)) return fail(kExitUsage, error);
    if (o.help) {
        std::fputs(usageText(), stdout);
        return kExitOk;
    }
    // Installed before any output is created, including the demo MIDI file below, so an interrupt
    // at any later point removes temporary files.
    AtomicOutput::installInterruptCleanup();

    if (!o.writeDemoMidi.empty()) {
        if (!writeMidiFile(o.writeDemoMidi, demoMidiPart(), &error)) return fail(kExitOutput, error);
        return kExitOk;
    }
    // Listing programs or parameters skips the output format, the plot type, the channel check and
    // the render; it needs only a loaded, started plugin.
    const bool listing = o.listPrograms || o.listParams;

    // The source decides the sample rate.
    std::unique_ptr<AudioSource> source;
    if (!o.input.empty()) {
        auto file = std::make_unique<SoundFileSource>();
        if (!file->open(o.input, &error)) return fail(kExitInput, error);
        // A file keeps its own rate, so an explicit --rate that differs is a usage error rather
        // than a silent resample.
        if (o.rateGiven && file->sampleRate() != o.rate)
            return fail(kExitUsage, "--rate applies to the demo signal; " + o.input + " is at " +
                                        std::to_string(static_cast<int>(file->sampleRate())) +
                                        " Hz (no resampling)");
        if (file->sampleRate() < kMinRate || file->sampleRate() > kMaxRate)
            return fail(kExitInput, o.input + " is at " +
                                        std::to_string(static_cast<int>(file->sampleRate())) +
                                        " Hz; rates from 8000 to 384000 Hz are rendered");
        source = std::move(file);
    } else {
        // The demo renders at a rate the output type holds unless one is asked for.
        if (!o.rateGiven && !listing) o.rate = demoRateFor(o.output, o.rate);
        source = std::make_unique<DemoSource>(o.rate, o.tempo, o.mono);
    }
    const double rate = source->sampleRate();

    OutputFormat format;
    if (!listing) {
        // The output type is settled before the plugin loads, so an unsuitable output name fails
        // without loading it. The source's sample format is passed in.
        if (!chooseOutputFormat(o.output, source->subformat(), o.floatOutput, rate, &format,
                                &error))
            return fail(kExitOutput, error);
        if (!o.plot.empty() && !endsWithPng(o.plot))
            return fail(kExitOutput, "unsupported plot type for " + o.plot + ": use .png");
    }

    std::vector<TimedMidi> midi;
    // Event times are converted to frames at the source's rate, which are the same frames the
    // render counts.
    if (!o.midi.empty() && !loadMidiFile(o.midi, rate, o.tempo, &midi, &error))
        return fail(kExitMidi, error);

    vsthost::HostConfig config;
    config.sampleRate = rate;
    config.blockSize = o.block;
    // The second input is reported unconnected in mono runs.
    config.inputConnected[1] = !o.mono;
    config.timeInfoAvailable = o.transport;
    const std::string pluginPath =
        o.plugin.empty() ? vsthost::defaultPluginPath(ORBISTO_BUILT_PLUGIN, ORBISTO_BUILD_FOLDER)
                         : o.plugin;
    auto plugin = vsthost::Plugin::load(pluginPath, &error, config);
    if (!plugin) return fail(kExitPlugin, error);
    const AEffect* effect = plugin->effect();
    // Channel counts are checked against the effect only when rendering.
    if (!listing && !checkChannels(source->channels(), effect->numInputs, effect->numOutputs,
                                   o.mono, &error))
        return fail(kExitInput, error);

    plugin->start(rate, o.block);
    // The program is chosen before any --set, so each set value lands on top of the program's
    // values, in the order given.
    if (!o.program.empty() && !selectProgram(plugin.get(), o.program, &error))
        return fail(kExitUsage, error);
    ParamResolver resolver(plugin.get());
    for (const std::string& s : o.sets) {
        if (!resolver.apply(s, &error)) return fail(kExitUsage, error);
        if (!resolver.lastNote().empty())
            std::fprintf(stderr, "orbisto-render: note: %s\n", resolver.lastNote().c_str());
    }
    if (listing) {
        if (o.listPrograms) printPrograms(plugin.get(), stdout);
        if (o.listParams) printParameters(plugin.get(), stdout);
        return kExitOk;
    }

    // Both temporary files exist before rendering. Any early return below leaves them uncommitted,
    // and the destructors remove them.
    AtomicOutput audioOut, plotOut;
    if (!audioOut.create(o.output, &error)) return fail(kExitOutput, error);
    if (!o.plot.empty() && !plotOut.create(o.plot, &error)) return fail(kExitOutput, error);
    SoundFileSink sink;
    if (!sink.open(audioOut.fd(), o.output, format, effect->numOutputs, rate, &error))
        return fail(kExitOutput, error);

    RenderSettings settings;
    settings.rate = rate;
    settings.block = o.block;
    settings.tempo = o.tempo;
    settings.startBeat = o.startBeat;
    settings.transport = o.transport;
    settings.mono = o.mono;
    LevelTrace trace(LevelTrace::windowFor(rate, source->frames()), effect->numOutputs > 1);
    ProgressBar progress(source->frames(), ::isatty(STDERR_FILENO) != 0);
    // Set by the write callback so that a failed render can be told apart: a sink failure exits as
    // an output error, and anything else as an input error.
    bool sinkFailed = false;
    BlockSink write = [&](const float* const* outputs, int frames, std::string* why) {
        sinkFailed = !sink.write(outputs, frames, why);
        return !sinkFailed;
    };
    RenderStats stats;
    // The level trace is fed only when a plot was asked for.
    const bool rendered = renderThrough(plugin.get(), source.get(), &midi, settings, write,
                                        o.plot.empty() ? nullptr : &trace, &progress, &stats,
                                        &error);
    progress.finish();
    // The plugin is stopped and switched off before the result is checked, so a failed render
    // stops it too.
    plugin->dispatch(effStopProcess);
    plugin->dispatch(effMainsChanged, 0, 0);
    if (!rendered) return fail(sinkFailed ? kExitOutput : kExitInput, error);
    if (stats.midiDropped > 0)
        std::fprintf(stderr,
                     "orbisto-render: warning: %lld MIDI events did not fit into their block "
                     "(at most %d a block); use a smaller --block\n",
                     static_cast<long long>(stats.midiDropped), vsthost::Plugin::kMaxEvents);
    // Close finishes the encoder's file before verify reopens the temporary path.
    if (!sink.close(&error) || !sink.verify(audioOut.tempPath(), &error))
        return fail(kExitOutput, error);

    if (!o.plot.empty()) {
        PlotInfo info;
        const std::string program = trimText(plugin->programName());
        info.title = trimText(plugin->effectName()) + (program.empty() ? "" : "  -  " + program);
        info.subtitle = describeSettings(o, rate);
        info.rate = rate;
        info.tempo = o.tempo;
        info.startBeat = o.startBeat;
        // Only note-ons with non-zero velocity are marked; a note-on at velocity zero is a
        // note-off.
        for (const TimedMidi& m : midi)
            if ((m.status & 0xF0) == 0x90 && m.data2 > 0) info.noteFrames.push_back(m.frame);
        if (!drawPlot(plotOut.tempPath(), trace, info, &error)) return fail(kExitOutput, error);
    }
    // The audio is committed first, so a failing plot commit still leaves the audio file in place.
    if (!audioOut.commit(&error)) return fail(kExitOutput, error);
    if (!o.plot.empty() && !plotOut.commit(&error)) return fail(kExitOutput, error);
    if (!o.plot.empty()) releasePlotCaches();
    return kExitOk;
}
