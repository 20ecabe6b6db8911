// The operations the audio thread calls never allocate, also for unregistered indices.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "params/orbisto_parameter_manager.h"

namespace {
// Allocations are counted only while this flag is set, so gtest's own allocations outside the
// measured loop are not counted.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// The replacement pair is malloc/free underneath; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request is turned into one byte, so each call still returns a distinct non-null
    // pointer.
    if (void* p = std::malloc(size ? size : 1)) return p;
    // A replacement operator new must report exhaustion by throwing std::bad_alloc, never by
    // returning null.
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Every delete form goes to free, matching the malloc in operator new.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// Sweeps indices -2 to 39, well past the registered parameters. Normalized values are 0, 1/3, 2/3
// and 1 across four rounds, with sync toggled each round. sink consumes every result so the calls
// cannot be dropped, and sink == sink fails only if a NaN reached it.
TEST(ParameterRealtime, AudioThreadOperationsDoNotAllocate) {
    OrbistoParameterManager m;
    float sink = 0.0f;
    allocations = 0;
    counting = true;
    for (int round = 0; round < 4; ++round) {
        for (int32_t i = -2; i < 40; ++i) {
            const float n = static_cast<float>(round) / 3.0f;
            m.setNormalized(i, n);
            m.setValue(i, m.getValue(i));
            m.setSync(i, round % 2 == 1);
            sink += m.getNormalized(i) + m.getEngineValue(i) + (m.isRealValued(i) ? 1.0f : 0.0f);
            sink += m.valueToNormalized(i, 3.0f) + m.normalizedToValue(i, 0.3f);
        }
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(m.getNumParameters(), OrbistoParameterManager::kNumParameters);
    EXPECT_TRUE(sink == sink);
}

}  // namespace
