// The offline render: pulls the source block by block, answers the effect's
// time requests from the transport, hands it the block's MIDI, and passes the
// output on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/render/audio_io.h"
#include "tools/render/level_trace.h"
#include "tools/render/midi_part.h"
#include "tools/render/progress_bar.h"
#include "tools/vsthost/vst_host.h"

namespace render {

struct RenderSettings {
    double rate = 44100.0;
    int block = 512;
    double tempo = 120.0;
    double startBeat = 0.0;
    bool transport = true;
    bool mono = false;  // the source's one channel goes to input 1 only
};

// Receives each rendered block: one buffer per effect output.
using BlockSink = std::function<bool(const float* const* outputs, int frames, std::string* error)>;

struct RenderStats {
    int64_t frames = 0;
    int64_t midiDelivered = 0;
    int64_t midiDropped = 0;  // more events in one block than the host passes at once
};

// Whether a source with this many channels can feed the effect; a one-line reason if not.
bool checkChannels(int sourceChannels, int effectInputs, int effectOutputs, bool mono,
                   std::string* error);

// The song position, in quarter notes, of a frame.
double ppqAt(int64_t frame, const RenderSettings& settings);

// Renders the whole source. The effect must be started (Plugin::start) already;
// its host configuration's pin answers are the caller's. trace and progress may be null.
bool renderThrough(vsthost::Plugin* plugin, AudioSource* source,
                   const std::vector<TimedMidi>* midi, const RenderSettings& settings,
                   const BlockSink& sink, LevelTrace* trace, ProgressBar* progress,
                   RenderStats* stats, std::string* error);

}  // namespace render
