// The effect's editor glue for the LV2 DSP library: its panel lives in the UI
// library and hears of changes through ports, so the effect creates no editor
// and every call into one has nobody to reach.
#include "engine/orbisto.h"

void Orbisto::createEditor() {}
void Orbisto::editorSetParameter(int32_t, float) {}
void Orbisto::editorUpdateCountDisplay(int32_t, int32_t) {}
void Orbisto::editorHighlight(int32_t, bool) {}
