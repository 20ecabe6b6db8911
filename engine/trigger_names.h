// The triggers by name: the sources of the Trig Source parameter, and the breakpoints of the trigger envelope.
#pragma once

#include <cstdint>

enum TrigSource : int32_t {
    kSourceFree = 0,      // the oscillator runs on its own
    kSourceAudio = 1,     // input level crossings fire, the envelope scales the depth
    kSourceNoteTrig = 2,  // note-ons fire, the envelope scales the depth
    kSourceNotePos = 3,   // a note-on's number sets the pan position
    kSourcePanCc = 4,     // controller 10 sets the pan position
};

// Breakpoints of the trigger envelope: start, attack, hold and decay.
enum TrigEnvelopePoint : int32_t {
    kStartPoint = 0,
    kAttackPoint = 1,
    kHoldPoint = 2,
    kDecayPoint = 3,
};
