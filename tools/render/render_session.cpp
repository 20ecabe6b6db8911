// The block loop of an offline render.
#include "tools/render/render_session.h"

#include <algorithm>
#include <cmath>

#include "tools/render/transport.h"

namespace render {

// The tests run in this order, so the first problem found is the one reported. An effect with no
// inputs skips the last test and takes a mono or stereo source as it is.
bool checkChannels(int sourceChannels, int effectInputs, int effectOutputs, bool mono,
                   std::string* error) {
    // An effect without outputs leaves nothing to write, so it is refused before the source is
    // looked at.
    if (effectOutputs < 1) {
        *error = "the plug-in has no audio outputs";
        return false;
    }
    if (sourceChannels > 2) {
        *error = "the input has " + std::to_string(sourceChannels) +
                 " channels; only mono and stereo are rendered (mix it down first)";
        return false;
    }
    if (mono && sourceChannels != 1) {
        *error = "--mono needs a one-channel input; this one is stereo (mix it down first)";
        return false;
    }
    // Example: a stereo source into a one-input effect fails here. A mono source into a stereo
    // effect passes and is later copied to both inputs.
    if (effectInputs >= 1 && sourceChannels > effectInputs) {
        *error = "the plug-in has " + std::to_string(effectInputs) +
                 " input; a stereo input does not fit (mix it down first)";
        return false;
    }
    return true;
}

double ppqAt(int64_t frame, const RenderSettings& settings) {
    return ppqAt(frame, settings.rate, settings.tempo, settings.startBeat);
}

bool renderThrough(vsthost::Plugin* plugin, AudioSource* source,
                   const std::vector<TimedMidi>* midi, const RenderSettings& settings,
                   const BlockSink& sink, LevelTrace* trace, ProgressBar* progress,
                   RenderStats* stats, std::string* error) {
    const AEffect* effect = plugin->effect();
    // Negative pin counts from the effect are read as zero.
    const int inputs = std::max(0, effect->numInputs);
    const int outputs = std::max(0, effect->numOutputs);
    const int sourceChannels = source->channels();
    const size_t block = static_cast<size_t>(settings.block);

    // Buffers are sized once for a full block. A shorter last read uses only its first n frames.
    std::vector<std::vector<float>> sourceBuffers(static_cast<size_t>(sourceChannels),
                                                  std::vector<float>(block));
    // At least one input buffer exists even for an effect with no inputs, so the pointer array
    // handed to processReplacing is never empty.
    std::vector<std::vector<float>> inBuffers(static_cast<size_t>(std::max(inputs, 1)),
                                              std::vector<float>(block));
    std::vector<std::vector<float>> outBuffers(static_cast<size_t>(outputs),
                                               std::vector<float>(block));
    std::vector<float*> sourcePtrs, inPtrs, outPtrs;
    for (auto& b : sourceBuffers) sourcePtrs.push_back(b.data());
    for (auto& b : inBuffers) inPtrs.push_back(b.data());
    for (auto& b : outBuffers) outPtrs.push_back(b.data());

    std::vector<vsthost::MidiMessage> blockMidi;
    blockMidi.reserve(vsthost::Plugin::kMaxEvents);
    const std::vector<TimedMidi> none;
    MidiCursor cursor(midi ? midi : &none);
    // Whether the effect's time requests are answered follows the transport setting. The time info
    // itself is refilled every block below.
    plugin->config().timeInfoAvailable = settings.transport;

    RenderStats local;
    int64_t position = 0;
    for (;;) {
        const int n = source->read(sourcePtrs.data(), settings.block);
        // A negative count is a read error and zero is the end of the source; either one ends the
        // loop.
        if (n < 0) {
            *error = source->lastError();
            return false;
        }
        if (n == 0) break;
        // Route the source to the effect's inputs; a mono source feeds both
        // inputs unless the mono path is asked for.
        for (int ch = 0; ch < inputs; ++ch) {
            float* in = inPtrs[static_cast<size_t>(ch)];
            if (ch < sourceChannels) std::copy_n(sourcePtrs[ch], n, in);
            else if (ch == 1 && sourceChannels == 1 && !settings.mono)
                std::copy_n(sourcePtrs[0], n, in);
            else std::fill_n(in, n, 0.0f);
        }
        // Outputs start each block at silence, so a channel the effect leaves untouched is written
        // as zeros rather than as the last block's samples.
        for (auto* out : outPtrs) std::fill_n(out, n, 0.0f);

        fillTimeInfo(&plugin->config().timeInfo, position, settings.rate, settings.tempo,
                     settings.startBeat);
        // The cursor fills blockMidi with this block's events, capped at the host's per-call
        // limit, and reports how many it had to leave out.
        const int dropped = cursor.take(position, n, &blockMidi, vsthost::Plugin::kMaxEvents);
        local.midiDropped += dropped;
        if (!blockMidi.empty()) {
            // Events go in before processReplacing so they take effect within this same block.
            plugin->processEvents(blockMidi);
            local.midiDelivered += static_cast<int64_t>(blockMidi.size());
        }
        plugin->processReplacing(inPtrs.data(), outPtrs.data(), n);

        if (trace) {
            const float* inL = sourcePtrs[0];
            // A mono source is traced as the same signal on both sides.
            const float* inR = sourceChannels > 1 ? sourcePtrs[1] : sourcePtrs[0];
            trace->add(inL, inR, outPtrs[0], outputs > 1 ? outPtrs[1] : nullptr, n);
        }
        // A failing sink stops the render with its own error. Trace, progress and stats are then
        // left unfinished.
        if (!sink(outPtrs.data(), n, error)) return false;
        position += n;
        if (progress) progress->update(position);
    }
    if (trace) trace->finish();
    if (progress) progress->finish();
    // The frame count is what the source actually delivered, the final short block included.
    local.frames = position;
    if (stats) *stats = local;
    return true;
}

}  // namespace render
