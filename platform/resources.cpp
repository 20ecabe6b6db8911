// Look-up of embedded resources by type and id.
#include "platform/resources.h"

#include <cstring>

namespace platform {
namespace {
// While activeTable is null, findResource searches kEmbeddedResources.
const EmbeddedResource* activeTable = nullptr;
size_t activeCount = 0;
}  // namespace

const EmbeddedResource* findResource(const char* type, int32_t id) {
    if (!type) return nullptr;
    const EmbeddedResource* table = activeTable ? activeTable : kEmbeddedResources;
    const size_t count = activeTable ? activeCount : kEmbeddedResourceCount;
    for (size_t i = 0; i < count; ++i) {
        const EmbeddedResource& r = table[i];
        // Entries with a null type or null data are skipped. If a type and id pair repeats, the
        // first matching entry is returned.
        if (r.type && r.data && r.id == id && std::strcmp(r.type, type) == 0) return &r;
    }
    return nullptr;
}

void setResourceTable(const EmbeddedResource* table, size_t count) {
    activeTable = table;
    // The count is dropped when the table is null, so restoring the embedded table needs no count.
    activeCount = table ? count : 0;
}

}  // namespace platform
