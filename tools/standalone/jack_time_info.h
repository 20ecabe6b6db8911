// The time info a VST 2.4 host gives for a JACK transport position: song
// position in quarter notes, tempo in quarter notes a minute, meter and flags.
#pragma once

#include <jack/types.h>

#include <cstdint>

#include "host/vst_abi.h"

namespace standalone {

// A position as a JACK timebase master counts it.
struct BarBeatTick {
    int32_t bar = 1;    // from 1
    int32_t beat = 1;   // from 1, within the bar
    double tick = 0.0;  // within the beat
    double ticksPerBeat = 1920.0;
    double beatsPerBar = 4.0;  // the meter's numerator
    double beatType = 4.0;     // its denominator: the note value one beat counts
};

// ((bar - 1) * beatsPerBar + (beat - 1) + tick / ticksPerBeat) * 4 / beatType.
double quarterNotesAt(const BarBeatTick& position);

// Fills *info for the cycle that `position` describes. Answers false, and
// leaves *info alone, when no timebase master gives bar, beat and tick (or
// gives values none would): the effect then gets no time info at all.
bool timeInfoFromTransport(const jack_position_t& position, bool rolling, VstTimeInfo* info);

}  // namespace standalone
