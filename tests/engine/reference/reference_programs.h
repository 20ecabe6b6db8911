// The factory program bank as the reference panner holds it (names and normalized values).
#pragma once

#include <cstdint>

namespace reference {

constexpr int32_t kNumPrograms = 23;
constexpr int32_t kNumParams = 16;

struct FactoryProgram {
    const char* name;
    float values[kNumParams];
};

extern const FactoryProgram kFactoryPrograms[kNumPrograms];

}  // namespace reference
