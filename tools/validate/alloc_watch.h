// Counts heap allocations made by the current thread while it watches: the
// validator's own malloc family (or the sanitizer's hook in sanitizer builds)
// sees every allocation of the process, the plug-in's included.
#pragma once

#include <cstddef>
#include <cstdint>

namespace alloc_watch {

// Whether allocations can be seen in this build.
bool available();

// Watches the calling thread while alive.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Allocations seen on watching threads so far, and the size of the first one.
int64_t count();
size_t firstSize();
void reset();

}  // namespace alloc_watch
