// Small pieces of LV2 plumbing the plug-in and its UI share: looking up a
// host's feature, the URIDs of number atoms and of the messages they
// exchange, and reading a number atom of any kind.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>

#include "lv2/orbisto_lv2_uris.h"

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

    void map(const LV2_URID_Map* map) {
        atomInt = map->map(map->handle, LV2_ATOM__Int);
        atomLong = map->map(map->handle, LV2_ATOM__Long);
        atomFloat = map->map(map->handle, LV2_ATOM__Float);
        atomDouble = map->map(map->handle, LV2_ATOM__Double);
    }
};

// The mapped URIDs of the messages between the plug-in and its UI.
struct MessageUrids {
    LV2_URID startLearn = 0, resetCounter = 0, stateRequest = 0, parameterChange = 0;
    LV2_URID parameter = 0, normalized = 0, port = 0, value = 0;

    void map(const LV2_URID_Map* map) {
        const auto m = [map](const char* uri) { return map->map(map->handle, uri); };
        startLearn = m(ORBISTO_LV2__StartLearn);
        resetCounter = m(ORBISTO_LV2__ResetCounter);
        stateRequest = m(ORBISTO_LV2__StateRequest);
        parameterChange = m(ORBISTO_LV2__ParameterChange);
        parameter = m(ORBISTO_LV2__parameter);
        normalized = m(ORBISTO_LV2__normalized);
        port = m(ORBISTO_LV2__port);
        value = m(ORBISTO_LV2__value);
    }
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
