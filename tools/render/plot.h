// A PNG picture of a render: input level, left and right gains and the output
// envelope over time, with a time axis in seconds and in beats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/level_trace.h"

namespace render {

struct PlotInfo {
    std::string title;     // e.g. the effect and program
    std::string subtitle;  // e.g. input, tempo, block size
    double rate = 44100.0;
    double tempo = 120.0;
    double startBeat = 0.0;
    std::vector<int64_t> noteFrames;  // MIDI note-ons, marked over the gains
};

// Draws the trace into a PNG at path. Answers false and a one-line reason.
bool drawPlot(const std::string& path, const LevelTrace& trace, const PlotInfo& info,
              std::string* error);

// Frees cairo's and fontconfig's process-wide caches, so a leak checker sees a
// clean exit. No drawing afterwards.
void releasePlotCaches();

}  // namespace render
