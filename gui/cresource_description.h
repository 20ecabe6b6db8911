// CResourceDescription: names a bitmap resource by numeric id or by name.
#pragma once

#include <cstdint>

class CResourceDescription {
public:
    enum Type { kIntegerType, kStringType, kUnknownType };

    CResourceDescription() = default;
    CResourceDescription(int32_t id) : type(kIntegerType) { u.id = id; }  // NOLINT: as VSTGUI
    CResourceDescription(const char* name) : type(kStringType) { u.name = name; }  // NOLINT

    Type type = kUnknownType;
    union {
        int32_t id;
        const char* name;
    } u{0};
};
