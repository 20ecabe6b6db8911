// Broken plug-ins for the host's loader errors: built three times with a
// different FIXTURE_MODE each.
#include <cstring>

#include "host/vst_abi.h"

#if FIXTURE_MODE == 1  // entry point that answers no effect
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) {
    return nullptr;
}
#elif FIXTURE_MODE == 2  // a record that is not a VST 2.4 effect
static AEffect record;
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) {
    std::memset(&record, 0, sizeof record);
    record.magic = fourCharCode("Nope");
    return &record;
}
#else  // a library without any entry point
extern "C" __attribute__((visibility("default"))) int fixtureWithoutEntry() { return 1; }
#endif
