// Sample rates, block-size plans and host transports the reference tests drive the plug-in with.
#include "tests/engine/reference/reference_transport.h"

#include "tools/vsthost/vst_host.h"

namespace reference {

const BlockPlan kPlans[5] = {
    {"1", {1}},
    {"64", {64}},
    {"512", {512}},
    {"odd", {37, 1, 0, 255, 1000, 13, 511, 2, -3}},
    // Longer than a cycle of the fastest rates, so the phase passes 2.0 within a block.
    {"large", {4096, 3001}},
};

const char* transportName(Transport t)
{
    switch (t) {
        case Transport::kPlaying: return "playing";
        case Transport::kNoTimeInfo: return "no time info";
        case Transport::kPreRoll: return "pre-roll";
        case Transport::kDropouts: return "time info dropouts";
        case Transport::kHugePosition: return "huge position";
    }
    return "?";
}

// What the host answers for the block that starts at sample `start`; null for no answer.
const VstTimeInfo* timeFor(Transport t, int64_t start, int64_t block, double rate,
                           VstTimeInfo& info)
{
    info = vsthost::HostConfig::defaultTimeInfo();
    info.sampleRate = rate;
    double origin = 3.7, tempo = 120.0;
    switch (t) {
        case Transport::kNoTimeInfo: return nullptr;
        case Transport::kPlaying: break;
        case Transport::kPreRoll: origin = -2.3; tempo = 97.0; break;
        case Transport::kDropouts:
            if (block % 3 == 2)
                return nullptr;
            tempo = 140.0;
            break;
        case Transport::kHugePosition: origin = 3.0e9 + 0.37; break;
    }
    info.tempo = tempo;
    info.ppqPos = origin + static_cast<double>(start) / rate * tempo / 60.0;
    info.samplePos = static_cast<double>(start);
    return &info;
}

}  // namespace reference
