// Orbisto: where the effect creates and notifies its editor. The notifications
// may come from the audio or MIDI thread: the editor only stores them for its
// next idle. Each does nothing when there is no editor.
#include "editor/orbisto_editor.h"
#include "engine/orbisto.h"

void Orbisto::createEditor() {
    // The editor registers itself as this effect's editor; the base deletes it.
    panel = new OrbistoEditor(this, this);
}

void Orbisto::editorSetParameter(int32_t index, float value) {
    if (panel) panel->setParameter(index, value);
}

void Orbisto::editorUpdateCountDisplay(int32_t counter, int32_t total) {
    if (panel) panel->updateCountDisplay(counter, total);
}

void Orbisto::editorHighlight(int32_t index, bool on) {
    if (panel) panel->highlight(index, on);
}
