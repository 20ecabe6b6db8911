// Replaces the global allocation functions with counting ones for the test binary.
#include "tests/midi/realtime_guard.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int watching = 0;
thread_local long counted = 0;

void* allocate(std::size_t size) {
    if (watching) ++counted;
    if (void* p = std::malloc(size ? size : 1)) return p;
    std::abort();  // tests never run out of memory; nothing to report to
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace realtime_guard {
NoAllocationScope::NoAllocationScope() {
    ++watching;
    counted = 0;
}
NoAllocationScope::~NoAllocationScope() { --watching; }
long NoAllocationScope::allocations() const { return counted; }
}  // namespace realtime_guard
