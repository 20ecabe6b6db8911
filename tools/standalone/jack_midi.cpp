// Channel messages from a JACK MIDI port, checked before an effect sees them.
#include "tools/standalone/jack_midi.h"

namespace standalone {

bool midiMessageFromJack(const uint8_t* data, size_t size, uint32_t frame,
                         vsthost::MidiMessage* message) {
    if (!data || size == 0 || frame > static_cast<uint32_t>(INT32_MAX)) return false;
    const uint8_t status = data[0];
    if (status < 0x80 || status >= 0xF0) return false;
    // Program change and channel pressure carry one data byte, the others two.
    const uint8_t kind = status & 0xF0;
    const size_t length = (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    if (size != length) return false;
    for (size_t i = 1; i < size; ++i)
        if (data[i] & 0x80) return false;
    message->deltaFrames = static_cast<int32_t>(frame);
    message->status = status;
    message->data1 = data[1];
    message->data2 = length == 3 ? data[2] : 0;
    return true;
}

}  // namespace standalone
