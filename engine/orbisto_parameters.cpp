// Orbisto: parameter values and texts as the host reads them.
#include "engine/orbisto.h"
#include "params/orbisto_parameter_manager.h"

namespace {
// Hosts give parameter texts room for 8 characters and the terminating zero.
constexpr int32_t kParamTextLength = 8;

// Indices the effect does not have read as 0 and empty text.
bool isParameter(int32_t index) { return index >= 0 && index < Orbisto::kNumParams; }
}  // namespace

float Orbisto::getParameter(int32_t index) {
    return isParameter(index) && paramManager ? paramManager->getNormalized(index) : 0.0f;
}

void Orbisto::getParameterLabel(int32_t index, char* label) {
    if (!label) return;
    *label = 0;
    if (isParameter(index) && paramManager) paramManager->getLabel(index, label, kParamTextLength);
}

void Orbisto::getParameterDisplay(int32_t index, char* text) {
    if (!text) return;
    *text = 0;
    if (isParameter(index) && paramManager) paramManager->getDisplay(index, text, kParamTextLength);
}

void Orbisto::getParameterName(int32_t index, char* text) {
    if (!text) return;
    *text = 0;
    if (isParameter(index) && paramManager)
        paramManager->getNameText(index, text, kParamTextLength);
}
