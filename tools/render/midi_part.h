// MIDI for a render: events at sample positions, read from a Standard MIDI File
// (or the demo's own part) and handed to the plug-in block by block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/vsthost/vst_host.h"

namespace render {

struct TimedMidi {
    int64_t frame;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

// Reads the channel messages of every track, in time order. Times follow the
// file's tempo map; a file without tempo events follows the host tempo, as a
// clip does in a sequencer. Answers false and a one-line reason on failure.
bool loadMidiFile(const std::string& path, double rate, double tempo,
                  std::vector<TimedMidi>* events, std::string* error);

// The demo's MIDI part, in quarter notes: a syncopated note pattern over the demo's bars.
struct BeatNote {
    double beat;
    uint8_t note;
    uint8_t velocity;
    double length;
};
std::vector<BeatNote> demoMidiPart();

// Writes notes as a format-0 file with 480 pulses per quarter and no tempo event.
bool writeMidiFile(const std::string& path, const std::vector<BeatNote>& notes,
                   std::string* error);

// Hands out the events that fall into each block, in order, as deltas from the block start.
class MidiCursor {
public:
    explicit MidiCursor(const std::vector<TimedMidi>* events) : events_(events) {}
    // Fills *out with the events in [start, start + frames); answers how many did
    // not fit (more than out can take in one block).
    int take(int64_t start, int frames, std::vector<vsthost::MidiMessage>* out,
             size_t capacity);

private:
    const std::vector<TimedMidi>* events_;
    size_t next_ = 0;
};

}  // namespace render
