// Resources embedded in the library at build time, found by type and numeric id.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct EmbeddedResource {
    const char* type;  // "DATA" (PNG pictures) or "FONTRAST_MAP" (glyph maps)
    int32_t id;
    const unsigned char* data;
    size_t size;
};

// The resource of that type and id, or null when there is none.
const EmbeddedResource* findResource(const char* type, int32_t id);

// Replaces the table searched by findResource (tests install fixtures);
// null restores the embedded table. Call only while no editor is open.
void setResourceTable(const EmbeddedResource* table, size_t count);

extern const EmbeddedResource kEmbeddedResources[];
extern const size_t kEmbeddedResourceCount;

}  // namespace platform
