// Orbisto: where the effect creates and notifies its editor. Every call checks
// for an editor first: the host may run the effect without one.
#include "engine/orbisto.h"

void Orbisto::createEditor() {
    // The editor registers itself with setEditor from its constructor.
}

void Orbisto::editorSetParameter(int32_t index, float value) {
    if (!editor) return;
    (void)index;
    (void)value;
}

void Orbisto::editorUpdateCountDisplay(int32_t counter, int32_t total) {
    if (!editor) return;
    (void)counter;
    (void)total;
}

void Orbisto::editorHighlight(int32_t index, bool on) {
    if (!editor) return;
    (void)index;
    (void)on;
}
