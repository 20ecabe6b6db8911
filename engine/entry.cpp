// The library's entry point: hosts look for VSTPluginMain, older ones for main.
#include <new>

#include "engine/orbisto.h"

#define ORBISTO_EXPORT extern "C" __attribute__((visibility("default")))

ORBISTO_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    if (!audioMaster) return nullptr;  // nobody to answer the version check
    if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    Orbisto* effect = new (std::nothrow) Orbisto(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
}

// The same function under the name older hosts look for. It is declared under
// another C++ name because a function called main has rules of its own.
ORBISTO_EXPORT AEffect* vstPluginMainAlias(audioMasterCallback audioMaster) asm("main")
    __attribute__((alias("VSTPluginMain")));
