// The first live effect builds the shared tables, the last one frees them.
#include "engine/shared_tables_users.h"

#include <mutex>

namespace {

std::mutex tableLock;  // construction and destruction only, never the audio path
int32_t tableUsers = 0;

}  // namespace

bool SharedTableSet::complete() const {
    for (const float* t : shapes)
        if (!t) return false;
    for (int32_t law = 0; law < kPanLawCount; ++law)
        if (!lawLeft[law] || !lawRight[law]) return false;
    return true;
}

SharedTableSet acquireSharedTables() {
    std::lock_guard<std::mutex> lock(tableLock);
    ++tableUsers;
    // A build that ran out of memory is retried by the next effect.
    if (!tablesBuilt()) buildTables();
    SharedTableSet set;
    for (int32_t s = 0; s < kShapeCount; ++s) set.shapes[s] = shapeTables[s];
    for (int32_t law = 0; law < kPanLawCount; ++law) {
        set.lawLeft[law] = lawGainLeft[law];
        set.lawRight[law] = lawGainRight[law];
    }
    return set;
}

void releaseSharedTables() {
    std::lock_guard<std::mutex> lock(tableLock);
    if (tableUsers <= 0) return;
    if (--tableUsers == 0) freeTables();
}

int32_t sharedTableUsers() {
    std::lock_guard<std::mutex> lock(tableLock);
    return tableUsers;
}
