// Counts the live effects that share the process-wide shape and pan-law tables.
#pragma once

#include <cstdint>

#include "engine/shape_tables.h"

// The table pointers one effect reads; copied while the build lock is held so
// the audio thread never reads the process-wide pointers themselves.
struct SharedTableSet {
    const float* shapes[kShapeCount] = {};
    const float* lawLeft[kPanLawCount] = {};
    const float* lawRight[kPanLawCount] = {};
    bool complete() const;
};

// Hosts create and destroy instances on several threads at once: the first
// live effect builds the tables and the last one frees them, exactly once.
SharedTableSet acquireSharedTables();
void releaseSharedTables();
int32_t sharedTableUsers();
