// The DSP library's entry point: the stereo and the mono plug-in.
#include <lv2/core/lv2.h>

#include <cstring>

#include "lv2/orbisto_lv2_plugin.h"

namespace {

using orbisto_lv2::OrbistoLv2Plugin;

OrbistoLv2Plugin* self(LV2_Handle handle) { return static_cast<OrbistoLv2Plugin*>(handle); }

// One instantiate per descriptor; kMono picks which plug-in is built, and the bundle path is
// unused.
template <bool kMono>
LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*,
                       const LV2_Feature* const* features) {
    // Null when the sample rate is unusable or the effect cannot open, so the host sees the
    // instantiation fail.
    return OrbistoLv2Plugin::create(kMono, rate, features);
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    self(handle)->connectPort(port, data);
}
void activate(LV2_Handle handle) { self(handle)->activate(); }
void run(LV2_Handle handle, uint32_t frames) { self(handle)->run(frames); }
void deactivate(LV2_Handle handle) { self(handle)->deactivate(); }
// The destructor deactivates an active instance first, then closes the effect.
void cleanup(LV2_Handle handle) { delete self(handle); }
const void* extensionData(const char* uri) {
    // Only the worker interface is offered; its work call casts the handle back as self() does.
    if (uri && std::strcmp(uri, LV2_WORKER__interface) == 0) return OrbistoLv2Plugin::workerInterface();
    return nullptr;
}

// Index 0 is the stereo plug-in, index 1 the mono one.
const LV2_Descriptor kDescriptors[] = {
    {ORBISTO_LV2_STEREO_URI, instantiate<false>, connectPort, activate, run, deactivate, cleanup,
     extensionData},
    {ORBISTO_LV2_MONO_URI, instantiate<true>, connectPort, activate, run, deactivate, cleanup,
     extensionData},
};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    // Past the last descriptor it returns null, which ends a host's enumeration.
    return index < sizeof kDescriptors / sizeof kDescriptors[0] ? &kDescriptors[index] : nullptr;
}
