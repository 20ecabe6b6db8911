// The LV2 transport as VST 2.4 time info.
#include "lv2/host_transport.h"

#include <cmath>

namespace orbisto_lv2 {

namespace {

constexpr int32_t kTransportPlaying = 1 << 1;

bool usable(bool present, double value) { return present && std::isfinite(value); }

}  // namespace

double HostTransport::quarterPosition() const {
    // The song position the way a host counts it from a start: elapsed time
    // times the tempo, added to where it started.
    return anchor_ + static_cast<double>(elapsed_) / sampleRate_ * quarterTempo() / 60.0 * speed_;
}

void HostTransport::update(const PositionUpdate& p) {
    const double current = quarterPosition();
    if (usable(p.hasBeatsPerBar, p.beatsPerBar) && p.beatsPerBar > 0.0) beatsPerBar_ = p.beatsPerBar;
    if (usable(p.hasBeatUnit, p.beatUnit) && p.beatUnit > 0.0) beatUnit_ = p.beatUnit;
    if (usable(p.hasTempo, p.beatsPerMinute) && p.beatsPerMinute > 0.0)
        beatsPerMinute_ = p.beatsPerMinute;
    if (usable(p.hasSpeed, p.speed)) speed_ = p.speed;

    // Beats count in the beat unit; the effect counts quarter notes.
    if (usable(p.hasBeat, p.beat)) {
        anchor_ = p.beat * 4.0 / beatUnit_;
    } else if (usable(p.hasBar, p.bar) && usable(p.hasBarBeat, p.barBeat)) {
        anchor_ = (p.bar * beatsPerBar_ + p.barBeat) * 4.0 / beatUnit_;
    } else {
        anchor_ = current;  // a new tempo or speed from here on
    }
    elapsed_ = 0;
    known_ = true;
}

const VstTimeInfo* HostTransport::timeInfo() {
    if (!known_) return nullptr;
    info_ = VstTimeInfo{};
    info_.samplePos = static_cast<double>(elapsed_);
    info_.sampleRate = sampleRate_;
    info_.ppqPos = quarterPosition();
    info_.tempo = quarterTempo();
    info_.timeSigNumerator = beatsPerBar_ < 1000.0 ? static_cast<int32_t>(beatsPerBar_) : 0;
    info_.timeSigDenominator = beatUnit_ < 1000.0 ? static_cast<int32_t>(beatUnit_) : 0;
    info_.flags = kVstPpqPosValid | kVstTempoValid | (speed_ != 0.0 ? kTransportPlaying : 0);
    return &info_;
}

}  // namespace orbisto_lv2
