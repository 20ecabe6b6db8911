// Orbisto: parameter values and texts as the host reads them.
#include "engine/orbisto.h"
#include "params/orbisto_parameter_manager.h"

namespace {
// Hosts give parameter texts room for 8 characters and the terminating zero.
constexpr int32_t kParamTextLength = 8;
}  // namespace

float Orbisto::getParameter(int32_t index) { return paramManager->getNormalized(index); }

void Orbisto::getParameterLabel(int32_t index, char* label) {
    paramManager->getLabel(index, label, kParamTextLength);
}

void Orbisto::getParameterDisplay(int32_t index, char* text) {
    paramManager->getDisplay(index, text, kParamTextLength);
}

void Orbisto::getParameterName(int32_t index, char* text) {
    paramManager->getNameText(index, text, kParamTextLength);
}
