// Small pieces of LV2 plumbing the plug-in and its UI share: looking up a
// host's feature and reading a number atom of any kind.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>

namespace orbisto_lv2 {

// The host's feature of that URI, or null.
inline const LV2_Feature* findFeature(const LV2_Feature* const* features, const char* uri) {
    if (!features) return nullptr;
    for (; *features; ++features)
        if ((*features)->URI && std::strcmp((*features)->URI, uri) == 0) return *features;
    return nullptr;
}

// The mapped URIDs of the four number atoms.
struct NumberTypes {
    LV2_URID atomInt = 0, atomLong = 0, atomFloat = 0, atomDouble = 0;
};

// A number atom of any of the four kinds, as a double; false for anything else.
inline bool readNumber(const LV2_Atom* atom, const NumberTypes& types, double* out) {
    if (!atom) return false;
    if (atom->type == types.atomInt && atom->size >= sizeof(int32_t))
        *out = reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
    else if (atom->type == types.atomLong && atom->size >= sizeof(int64_t))
        *out = static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
    else if (atom->type == types.atomFloat && atom->size >= sizeof(float))
        *out = reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
    else if (atom->type == types.atomDouble && atom->size >= sizeof(double))
        *out = reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
    else
        return false;
    return true;
}

}  // namespace orbisto_lv2
