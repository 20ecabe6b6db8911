// The host's transport as LV2 hosts send it (time:Position when it changes)
// turned into the time info a VST 2.4 host answers at the start of a block.
#pragma once

#include <cstdint>

#include "host/vst_abi.h"

namespace orbisto_lv2 {

// The fields of one time:Position; `has*` marks those the host sent.
struct PositionUpdate {
    bool hasBeat = false;
    double beat = 0.0;  // running beat, in beat units
    bool hasBar = false;
    double bar = 0.0;
    bool hasBarBeat = false;
    double barBeat = 0.0;
    bool hasBeatsPerBar = false;
    double beatsPerBar = 4.0;
    bool hasBeatUnit = false;
    double beatUnit = 4.0;
    bool hasTempo = false;
    double beatsPerMinute = 120.0;
    bool hasSpeed = false;
    double speed = 1.0;
};

class HostTransport {
public:
    explicit HostTransport(double sampleRate) : sampleRate_(sampleRate) {}

    // A position arrived: it holds from the current frame on. Fields that
    // are missing or not finite keep what was known.
    void update(const PositionUpdate& position);
    // The time info for the current frame (song position in quarter notes,
    // tempo in quarter notes per minute), or null while no position has
    // arrived: then the effect behaves as under a host without time info.
    const VstTimeInfo* timeInfo();
    // The host played on by this many frames.
    void advance(int64_t frames) { elapsed_ += frames; }

    bool known() const { return known_; }
    double quarterPosition() const;
    double quarterTempo() const { return beatsPerMinute_ * 4.0 / beatUnit_; }

private:
    double sampleRate_;
    bool known_ = false;
    double anchor_ = 0.0;  // quarter notes at the last position
    int64_t elapsed_ = 0;  // frames since then
    double beatsPerBar_ = 4.0;
    double beatUnit_ = 4.0;
    double beatsPerMinute_ = 120.0;
    double speed_ = 1.0;
    VstTimeInfo info_{};
};

}  // namespace orbisto_lv2
