// Orbisto: the per-sample trigger steps the audio loop calls; included only by
// the loop so they inline into it.
#pragma once

#include "engine/orbisto.h"
#include "params/orbisto_parameter_manager.h"

// Audio trigger: the trigger followers take the input levels; a crossing of the
// threshold with the gate closed opens it and, with the envelope idle, sets
// trigPending. The gate closes only when both levels are at or below the
// threshold, so one excursion gives at most one trigger.
inline void Orbisto::detectAudioTrigger(float magnitudeL, float magnitudeR) {
    const float threshold = trigThreshold.load(std::memory_order_relaxed);
    // The right follower is neither fed nor tested when the left one crossed.
    bool crossing = triggerFollowerL.process(magnitudeL) > threshold;
    if (!crossing) crossing = triggerFollowerR.process(magnitudeR) > threshold;
    if (!crossing) {
        gateOpen = false;
        return;
    }
    if (gateOpen) return;
    gateOpen = true;
    if (trigEnvelope.isIdle()) trigPending.store(true, std::memory_order_relaxed);
}

// Counts the pending trigger; every trigCount-th one fires: the envelope
// restarts and, unless the oscillator follows the host, so does its phase;
// Trig Invert starts alternate firings half a cycle apart.
inline void Orbisto::countPendingTrigger(double& phase, bool synced) {
    trigPending.store(false, std::memory_order_relaxed);
    int32_t counter = trigCounter.load(std::memory_order_relaxed) + 1;
    const int32_t total = trigCount.load(std::memory_order_relaxed);
    if (counter >= total) {
        counter = 0;
        trigEnvelope.start();
        if (!synced)
            phase = paramManager->getNormalized(OrbistoParameterManager::kStartPhase) - 0.5;
        if (alternate.load(std::memory_order_relaxed)) {
            phase += alternateOffset;
            alternateOffset = alternateOffset == 0.0f ? 0.5f : 0.0f;
        }
        if (phase < 0.0) phase += 1.0;
    }
    trigCounter.store(counter, std::memory_order_relaxed);
    editorUpdateCountDisplay(counter, total);
}

// The audio trigger for the fast loop: both trigger followers and the gate on
// local copies held in registers for a block, taking exactly the steps of
// detectAudioTrigger; storeTo puts them back at the block's end.
class AudioTriggerLanes {
public:
    inline __attribute__((always_inline))
    AudioTriggerLanes(const EngineFollower& l, const EngineFollower& r, float threshold, bool gate)
        : left_(l), right_(r), threshold_(threshold), gate_(gate) {}

    // True in the sample where the gate opens: a trigger if the envelope is idle.
    inline __attribute__((always_inline)) bool opens(float magnitudeL, float magnitudeR) {
        bool crossing = left_.feed(magnitudeL) > threshold_;
        if (!crossing) crossing = right_.feed(magnitudeR) > threshold_;
        if (!crossing) {
            gate_ = false;
            return false;
        }
        if (gate_) return false;
        gate_ = true;
        return true;
    }

    void storeTo(EngineFollower& l, EngineFollower& r, bool& gate) const {
        left_.storeTo(l);
        right_.storeTo(r);
        gate = gate_;
    }

private:
    // One follower's process(), on a local state. The fast loop takes only
    // finite input, so the refusal of a non-finite level is left out.
    struct Lane {
        float state, target, attack, release;
        explicit Lane(const EngineFollower& f)
            : state(f.rawState()), target(f.rawTarget()), attack(f.getAttackCoef()),
              release(f.getReleaseCoef()) {}
        inline __attribute__((always_inline)) float feed(float x) {
            constexpr float kOffset = krsp_smoother_lag_processor::kOffset;
            target = x + kOffset;
            state = (state - target) * (target > state ? attack : release) + target;
            return state - kOffset;
        }
        void storeTo(EngineFollower& f) const { f.storeRaw(state, target); }
    };
    Lane left_, right_;
    const float threshold_;
    bool gate_;
};
