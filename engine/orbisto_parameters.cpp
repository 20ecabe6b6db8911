// Orbisto: parameter values and texts as the host reads them.
#include "engine/orbisto.h"
#include "params/orbisto_parameter_manager.h"

namespace {
// Hosts give parameter texts room for 8 characters and the terminating zero.
constexpr int32_t kParamTextLength = 8;

// A host asking about a parameter we do not have gets an empty text.
bool isParameter(int32_t index, char* text) {
    if (index >= 0 && index < Orbisto::kNumParams) return true;
    if (text) *text = 0;
    return false;
}
}  // namespace

float Orbisto::getParameter(int32_t index) { return paramManager->getNormalized(index); }

void Orbisto::getParameterLabel(int32_t index, char* label) {
    if (isParameter(index, label)) paramManager->getLabel(index, label, kParamTextLength);
}

void Orbisto::getParameterDisplay(int32_t index, char* text) {
    if (isParameter(index, text)) paramManager->getDisplay(index, text, kParamTextLength);
}

void Orbisto::getParameterName(int32_t index, char* text) {
    if (isParameter(index, text)) paramManager->getNameText(index, text, kParamTextLength);
}
