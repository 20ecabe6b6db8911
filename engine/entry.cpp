// The library's entry point: hosts look for VSTPluginMain, older ones for main.
#include <new>

#include "engine/orbisto.h"

#define ORBISTO_EXPORT extern "C" __attribute__((visibility("default")))

ORBISTO_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster);
// The same function under the name older hosts look for; a plain `main`
// would clash with the C rules for a program's main.
ORBISTO_EXPORT AEffect* vstPluginMainAlias(audioMasterCallback audioMaster) asm("main");

AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    if (!audioMaster) return nullptr;
    if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    Orbisto* effect = new (std::nothrow) Orbisto(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
}

AEffect* vstPluginMainAlias(audioMasterCallback audioMaster) { return VSTPluginMain(audioMaster); }
