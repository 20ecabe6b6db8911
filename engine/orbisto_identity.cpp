// What Orbisto tells a host about itself.
#include <cstdio>
#include <cstring>

#include "engine/orbisto.h"

namespace {

bool writeText(char* dst, const char* src, int32_t maxLen) {
    // snprintf treats maxLen as the buffer size, so the text is cut to maxLen - 1 characters and
    // always zero-terminated. The function always returns true.
    std::snprintf(dst, static_cast<size_t>(maxLen), "%s", src);
    return true;
}

}  // namespace

bool Orbisto::getEffectName(char* name) { return writeText(name, "Orbisto", kVstMaxEffectNameLen); }

bool Orbisto::getVendorString(char* text) {
    return writeText(text, "Quillmoor, Inc.", kVstMaxVendorStrLen);
}

bool Orbisto::getProductString(char* text) {
    return writeText(text, "Orbisto", kVstMaxProductStrLen);
}

int32_t Orbisto::getVendorVersion() { return kVendorVersion; }

int32_t Orbisto::canDo(char* text) {
    static const char* const kCapabilities[] = {"receiveVstMidiEvent", "plugAsSend",
                                                "plugAsChannelInsert", "1in2out", "2in2out"};
    // Answers 1 only for an exact, case-sensitive match with one of the five names. A null pointer
    // or any other text gives 0.
    if (!text) return 0;
    for (const char* capability : kCapabilities)
        if (std::strcmp(text, capability) == 0) return 1;
    return 0;
}
