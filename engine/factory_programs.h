// The factory bank: 23 named programs of 16 normalized parameter values.
#pragma once

#include <cstdint>

struct FactoryProgram {
    const char* name;
    float values[16];  // normalized, in parameter-index order
};

constexpr int32_t kFactoryProgramCount = 23;
extern const FactoryProgram kFactoryPrograms[kFactoryProgramCount];
