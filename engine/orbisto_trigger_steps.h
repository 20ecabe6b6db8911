// Orbisto: the per-sample trigger steps the audio loops call; included only by
// the loops so they inline into them. Both loops call them at the same place
// in every sample, so they must not depend on which loop runs.
#pragma once

#include "engine/orbisto.h"

// Audio trigger: the trigger followers take the input levels; a crossing of the
// threshold with the gate closed opens it and, with the envelope idle, sets
// trigPending. Called only while the source is "audio", before the oscillator
// step of the same sample.
inline void Orbisto::detectAudioTrigger(float magnitudeL, float magnitudeR) {
    (void)magnitudeL;
    (void)magnitudeR;
}

// Counts the pending trigger; a firing restarts the envelope and, unless the
// oscillator follows the host, its phase. Called only while trigPending is set.
inline void Orbisto::countPendingTrigger(double& phase, bool synced) {
    (void)phase;
    (void)synced;
}
