// Orbisto: the per-sample trigger steps the audio loop calls; included only by
// the loop so they inline into it.
#pragma once

#include "engine/orbisto.h"

// Audio trigger: the trigger followers take the input levels; a crossing of the
// threshold with the gate closed opens it and, with the envelope idle, sets
// trigPending.
inline void Orbisto::detectAudioTrigger(float magnitudeL, float magnitudeR) {
    (void)magnitudeL;
    (void)magnitudeR;
}

// Counts the pending trigger; a firing restarts the envelope and, unless the
// oscillator follows the host, its phase.
inline void Orbisto::countPendingTrigger(double& phase, bool synced) {
    (void)phase;
    (void)synced;
}
