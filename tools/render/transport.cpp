// The time info of a steadily playing transport.
#include "tools/render/transport.h"

#include <cmath>

namespace render {

namespace {
// VstTimeInfo flags beyond the two the effects here ask for; hosts fill them too.
constexpr int32_t kTransportPlaying = 1 << 1;
constexpr int32_t kBarStartValid = 1 << 11;
constexpr int32_t kTimeSigValid = 1 << 13;
}  // namespace

double ppqAt(int64_t frame, double rate, double tempo, double startBeat) {
    return startBeat + static_cast<double>(frame) / rate * tempo / 60.0;
}

void fillTimeInfo(VstTimeInfo* info, int64_t frame, double rate, double tempo, double startBeat) {
    info->samplePos = static_cast<double>(frame);
    info->sampleRate = rate;
    info->nanoSeconds = static_cast<double>(frame) / rate * 1e9;
    info->ppqPos = ppqAt(frame, rate, tempo, startBeat);
    info->tempo = tempo;
    info->barStartPos = std::floor(info->ppqPos / 4.0) * 4.0;
    info->timeSigNumerator = 4;
    info->timeSigDenominator = 4;
    info->flags = kTransportPlaying | kVstPpqPosValid | kVstTempoValid | kBarStartValid |
                  kTimeSigValid;
}

}  // namespace render
