// A JACK MIDI event as a VST 2.4 host passes it to an effect.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/vsthost/vst_host.h"

namespace standalone {

// A complete channel message (note, controller, program, pressure, pitch bend)
// becomes *message with `frame` as its offset in the block. Answers false for
// anything else: system exclusive, system common and real-time messages,
// messages of the wrong length or with a data byte above 127.
bool midiMessageFromJack(const uint8_t* data, size_t size, uint32_t frame,
                         vsthost::MidiMessage* message);

}  // namespace standalone
