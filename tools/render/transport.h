// The host transport a render or a live run shows the effect: a playing song
// at a steady tempo in 4/4, its position taken from the frame count.
#pragma once

#include <cstdint>

#include "host/vst_abi.h"

namespace render {

// The song position, in quarter notes, of a frame.
double ppqAt(int64_t frame, double rate, double tempo, double startBeat);

// Fills the time info hosts give for the block that starts at `frame`.
void fillTimeInfo(VstTimeInfo* info, int64_t frame, double rate, double tempo, double startBeat);

}  // namespace render
