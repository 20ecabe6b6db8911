// Orbisto: construction, destruction and the audio path.
#include "engine/orbisto.h"

#include <algorithm>

#include "editor/orbisto_editor.h"
#include "params/orbisto_parameter_manager.h"

Orbisto::Orbisto(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams) {
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(kUniqueId);
    canProcessReplacing(true);
    paramManager = new OrbistoParameterManager();
    new OrbistoEditor(this);  // registers itself as this effect's editor
}

Orbisto::~Orbisto() { delete paramManager; }

void Orbisto::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    if (!inputs || !outputs || sampleFrames <= 0) return;
    for (int ch = 0; ch < 2; ++ch)
        std::copy(inputs[ch], inputs[ch] + sampleFrames, outputs[ch]);
}
