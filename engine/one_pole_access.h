// The effect's smoothers and followers with access to their raw one-pole state,
// so the audio loop can run the recurrence in registers and store it back once
// per block. The arithmetic stays exactly the objects' own.
#pragma once

#include <atomic>

#include "dsp/krsp_smoother.h"
#include "dsp/krsp_smoother_lag_processor.h"

template <class OnePole>
class OnePoleWithState : public OnePole {
public:
    // State and target as stored: offset by krsp_smoother_lag_processor::kOffset.
    float rawState() const { return this->state.load(std::memory_order_relaxed); }
    float rawTarget() const { return this->target.load(std::memory_order_relaxed); }
    void storeRaw(float state, float target) {
        this->target.store(target, std::memory_order_relaxed);
        this->state.store(state, std::memory_order_relaxed);
    }
};

using EngineSmoother = OnePoleWithState<krsp_smoother>;
using EngineFollower = OnePoleWithState<krsp_smoother_lag_processor>;
