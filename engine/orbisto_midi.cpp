// Orbisto: MIDI events and MIDI learn.
#include "engine/orbisto.h"

int32_t Orbisto::processEvents(VstEvents* events) {
    (void)events;
    return 1;
}

void Orbisto::startMidiLearn(int32_t index) { (void)index; }
