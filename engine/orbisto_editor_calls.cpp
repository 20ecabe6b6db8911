// Orbisto: where the effect creates and notifies its editor. Every call checks
// for an editor first: the host may run the effect without one.
#include "editor/orbisto_editor.h"
#include "engine/orbisto.h"

void Orbisto::createEditor() {
    new OrbistoEditor(this);  // registers itself as this effect's editor; the base deletes it
}

void Orbisto::editorSetParameter(int32_t index, float value) {
    if (editor) static_cast<AEffGUIEditor*>(editor)->setParameter(index, value);
}

void Orbisto::editorUpdateCountDisplay(int32_t counter, int32_t total) {
    // The count read-out hooks in here once the editor has one.
    if (!editor) return;
    (void)counter;
    (void)total;
}

void Orbisto::editorHighlight(int32_t index, bool on) {
    if (!editor) return;
    (void)index;
    (void)on;
}
