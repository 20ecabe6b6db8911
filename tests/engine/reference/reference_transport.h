// Sample rates, block-size plans and host transports the reference tests drive the plug-in with.
#pragma once

#include <cstdint>
#include <vector>

#include "host/vst_abi.h"

namespace reference {

constexpr double kRates[] = {44100.0, 48000.0, 96000.0};

struct BlockPlan {
    const char* name;
    std::vector<int32_t> sizes;  // used in turn, over and over
};

// "1", "64", "512", "odd" (mixed sizes with 0 and a negative count) and "large".
extern const BlockPlan kPlans[5];
constexpr int32_t kOddPlan = 3;
constexpr int32_t kMaxBlock = 4096;

enum class Transport { kPlaying, kNoTimeInfo, kPreRoll, kDropouts, kHugePosition };

const char* transportName(Transport t);

// What the host answers for the block that starts at sample `start`; null for no answer.
const VstTimeInfo* timeFor(Transport t, int64_t start, int64_t block, double rate,
                           VstTimeInfo& info);

}  // namespace reference
