// JACK's bar/beat/tick turned into a VST 2.4 host's time info.
#include "tools/standalone/jack_time_info.h"

#include <cmath>

#include "tools/render/transport.h"

namespace standalone {

namespace {
// Beyond any real meter; keeps the integer fields of the time info in range.
constexpr double kMaxMeterValue = 1024.0;
}  // namespace

double quarterNotesAt(const BarBeatTick& p) {
    const double beats = (p.bar - 1.0) * p.beatsPerBar + (p.beat - 1.0) + p.tick / p.ticksPerBeat;
    return beats * 4.0 / p.beatType;
}

bool timeInfoFromTransport(const jack_position_t& pos, bool rolling, VstTimeInfo* info) {
    if (!(pos.valid & JackPositionBBT)) return false;
    BarBeatTick p;
    p.bar = pos.bar;
    p.beat = pos.beat;
    p.tick = (pos.valid & JackTickDouble) ? pos.tick_double : pos.tick;
    p.ticksPerBeat = pos.ticks_per_beat;
    p.beatsPerBar = pos.beats_per_bar;
    p.beatType = pos.beat_type;
    const double bpm = pos.beats_per_minute;
    const bool usable = std::isfinite(p.tick) && p.tick >= 0.0 && std::isfinite(p.ticksPerBeat) &&
                        p.ticksPerBeat > 0.0 && std::isfinite(p.beatsPerBar) &&
                        p.beatsPerBar > 0.0 && p.beatsPerBar <= kMaxMeterValue &&
                        std::isfinite(p.beatType) && p.beatType > 0.0 &&
                        p.beatType <= kMaxMeterValue &&
                        std::isfinite(bpm) && bpm > 0.0 && p.beat >= 1 && pos.frame_rate > 0;
    if (!usable) return false;

    // JACK counts tempo in the meter's beats; hosts give quarter notes a minute.
    const double tempo = bpm * 4.0 / p.beatType;
    double ppq = quarterNotesAt(p);
    // A master may describe a moment up to a few frames before this cycle.
    if (rolling && (pos.valid & JackBBTFrameOffset))
        ppq += pos.bbt_offset / static_cast<double>(pos.frame_rate) * tempo / 60.0;

    *info = VstTimeInfo{};
    info->samplePos = static_cast<double>(pos.frame);
    info->sampleRate = static_cast<double>(pos.frame_rate);
    info->nanoSeconds = static_cast<double>(pos.usecs) * 1000.0;
    info->ppqPos = ppq;
    info->tempo = tempo;
    info->barStartPos = (p.bar - 1.0) * p.beatsPerBar * 4.0 / p.beatType;
    info->timeSigNumerator = static_cast<int32_t>(std::lround(p.beatsPerBar));
    info->timeSigDenominator = static_cast<int32_t>(std::lround(p.beatType));
    info->flags = kVstPpqPosValid | kVstTempoValid | render::kBarStartValid |
                  render::kTimeSigValid | (rolling ? render::kTransportPlaying : 0);
    return true;
}

}  // namespace standalone
