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
