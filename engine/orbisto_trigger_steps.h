// Orbisto: the per-sample trigger steps the audio loop calls; included only by
// the loop so they inline into it.
#pragma once

#include <emmintrin.h>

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
    const int32_t total = trigCount.load(std::memory_order_relaxed);
    // The editor may reset the counter at any moment: a compare-and-swap counts
    // on from whatever is there, so the user's reset is never overwritten.
    int32_t seen = trigCounter.load(std::memory_order_relaxed);
    int32_t counter;
    do {
        counter = seen + 1 >= total ? 0 : seen + 1;
    } while (!trigCounter.compare_exchange_weak(seen, counter, std::memory_order_relaxed));
    if (counter == 0) {
        trigEnvelope.start();
        if (!synced)
            phase = paramManager->getNormalized(OrbistoParameterManager::kStartPhase) - 0.5;
        if (alternate.load(std::memory_order_relaxed)) {
            phase += alternateOffset;
            alternateOffset = alternateOffset == 0.0f ? 0.5f : 0.0f;
        }
        if (phase < 0.0) phase += 1.0;
    }
    editorUpdateCountDisplay(counter, total);
}

// The audio trigger for the fast loop: both trigger followers as two SSE lanes
// [left, right] and the gate, held in registers for a block, taking exactly
// the steps of detectAudioTrigger; storeTo puts them back at the block's end.
// The fast loop takes only finite input, so no level is ever refused.
class AudioTriggerLanes {
public:
    inline __attribute__((always_inline))
    AudioTriggerLanes(const EngineFollower& l, const EngineFollower& r, float threshold, bool gate)
        : state_(_mm_setr_ps(l.rawState(), r.rawState(), 0.0f, 0.0f)),
          target_(_mm_setr_ps(l.rawTarget(), r.rawTarget(), 0.0f, 0.0f)),
          attack_(_mm_setr_ps(l.getAttackCoef(), r.getAttackCoef(), 0.0f, 0.0f)),
          release_(_mm_setr_ps(l.getReleaseCoef(), r.getReleaseCoef(), 0.0f, 0.0f)),
          threshold_(_mm_set1_ps(threshold)), gate_(gate) {}

    // Takes [|left|, |right|, 0, 0]. True in the sample where the gate opens:
    // a trigger if the envelope is idle.
    inline __attribute__((always_inline)) bool opens(__m128 magnitudes) {
        const __m128 offset = _mm_set1_ps(krsp_smoother_lag_processor::kOffset);
        // Both candidate steps, then a select, as in one_pole_lanes::FollowerLanes.
        const __m128 t = _mm_add_ps(magnitudes, offset);
        const __m128 d = _mm_sub_ps(state_, t);
        const __m128 up = _mm_cmpgt_ps(t, state_);
        const __m128 next = _mm_or_ps(_mm_and_ps(up, _mm_add_ps(_mm_mul_ps(d, attack_), t)),
                                      _mm_andnot_ps(up, _mm_add_ps(_mm_mul_ps(d, release_), t)));
        const int above = _mm_movemask_ps(_mm_cmpgt_ps(_mm_sub_ps(next, offset), threshold_));
        if (above & 1) {
            // The left level crossed: the right follower is neither fed nor tested.
            state_ = _mm_move_ss(state_, next);
            target_ = _mm_move_ss(target_, t);
        } else {
            state_ = next;
            target_ = t;
        }
        const bool crossing = (above & 3) != 0;
        const bool opened = crossing && !gate_;
        gate_ = crossing;
        return opened;
    }

    void storeTo(EngineFollower& l, EngineFollower& r, bool& gate) const {
        alignas(16) float s[4], t[4];
        _mm_store_ps(s, state_);
        _mm_store_ps(t, target_);
        l.storeRaw(s[0], t[0]);
        r.storeRaw(s[1], t[1]);
        gate = gate_;
    }

private:
    __m128 state_, target_;
    const __m128 attack_, release_, threshold_;
    bool gate_;
};
