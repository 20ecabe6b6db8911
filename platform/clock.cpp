// The monotonic clock: CLOCK_MONOTONIC never jumps with wall-clock changes.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace platform {

// The 64-bit millisecond count is cut to 32 bits, so it wraps about every 49.7 days. Differences
// taken by unsigned subtraction stay correct across the wrap.
uint32_t tickCountMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u +
                        static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void sleepMs(uint32_t ms) {
    timespec rest{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // clock_nanosleep returns its error number directly. On EINTR it writes the unslept time into
    // rest, so the loop resumes with only what is left.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &rest, &rest) == EINTR) {
    }
}

// This is a function-local static, so it is constructed on the first call and every caller shares
// the same instance.
Clock& systemClock() {
    static Clock clock;
    return clock;
}

}  // namespace platform
