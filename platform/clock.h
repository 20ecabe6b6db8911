// Monotonic millisecond tick and sleep, behind an interface tests can replace.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of the monotonic clock; wraps around like a 32-bit tick count.
uint32_t tickCountMs();
void sleepMs(uint32_t ms);

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t now() { return tickCountMs(); }
    virtual void sleep(uint32_t ms) { sleepMs(ms); }
};

// The process-wide clock backed by the monotonic clock.
Clock& systemClock();

}  // namespace platform
