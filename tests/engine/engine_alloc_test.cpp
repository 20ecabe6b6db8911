// The real-time calls allocate nothing: a counting operator new watches
// processReplacing, setParameter and processEvents as a host drives them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tools/vsthost/vst_host.h"

namespace {

// Relaxed ordering is enough: the test switches counting on and off on the thread that makes the
// calls.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// Counts only while enabled; a zero size asks malloc for one byte so each call returns its own
// non-null pointer, and failure throws bad_alloc as the throwing form must.
void* countedAllocation(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
    return std::malloc(size ? size : 1);
}
// Forwards to the nothrow single form so the call is counted once.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
// Every delete form frees with free, matching the malloc above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(RealTimeCalls, AllocateNothing) {
    std::string error;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    ASSERT_TRUE(plugin) << error;
    plugin->start(48000.0, 512);
    plugin->config().timeInfo.ppqPos = 3.5;

    std::vector<float> l(512, 0.3f), r(512, -0.2f), ol(512), orr(512);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    const vsthost::MidiMessage midi[] = {
        {0, 0x90, 60, 100}, {10, 0x80, 60, 0}, {20, 0xB0, 10, 64}, {30, 0xB0, 7, 100}};

    // Sanity check of the hook itself.
    counting = true;
    // One counted allocation proves the replacement operator new is in use.
    delete new int(1);
    counting = false;
    // exchange also resets the count before the measured part.
    ASSERT_EQ(allocations.exchange(0), 1);

    counting = true;
    // All 23 programs; value * 0.5 + 0.25 keeps each parameter within 0.25 to 0.75 while still
    // changing it.
    for (int32_t program = 0; program < 23; ++program) {
        for (int32_t i = 0; i < 16; ++i)
            plugin->setParameter(i, plugin->getParameter(i) * 0.5f + 0.25f);
        plugin->dispatch(effSetProgram, 0, program);
        plugin->processEvents(midi, 4);
        for (int block = 0; block < 4; ++block) plugin->processReplacing(ins, outs, 512);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}
