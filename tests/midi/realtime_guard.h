// Counts heap allocations made by the current thread while a guard is alive,
// so tests can show that audio-thread code never allocates.
#pragma once

#include <cstddef>

namespace realtime_guard {
// Allocations seen on this thread since the guard started.
class NoAllocationScope {
public:
    NoAllocationScope();
    ~NoAllocationScope();
    long allocations() const;
};
}  // namespace realtime_guard
