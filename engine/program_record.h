// One program of the bank: a name and the normalized value of every parameter.
#pragma once

#include <atomic>
#include <cstdint>

#include "params/orbisto_parameter_manager.h"

struct ProgramRecord {
    static constexpr int32_t kNameSize = 24;  // 23 characters and the terminating zero
    static constexpr int32_t kNumValues = OrbistoParameterManager::kNumParameters;

    // A fresh record is named "init" in an otherwise zeroed name area.
    char name[kNameSize] = {'i', 'n', 'i', 't'};
    // Written by whichever thread sets a parameter, read when the program is
    // recalled: relaxed atomics, each value read and written whole.
    std::atomic<float> values[kNumValues] = {};
};
