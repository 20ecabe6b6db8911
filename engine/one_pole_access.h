// The effect's smoothers and followers with access to their raw one-pole state,
// so the audio loop can run the recurrence in registers and store it back once
// per block. The arithmetic stays exactly the objects' own.
#pragma once

#include <atomic>
#include <cmath>
#include <type_traits>

#include "dsp/krsp_smoother.h"
#include "dsp/krsp_smoother_lag_processor.h"

template <class OnePole>
class OnePoleWithState final : public OnePole {
public:
    // State and target as stored: offset by krsp_smoother_lag_processor::kOffset.
    float rawState() const { return this->state.load(std::memory_order_relaxed); }
    float rawTarget() const { return this->target.load(std::memory_order_relaxed); }
    void storeRaw(float state, float target) {
        this->target.store(target, std::memory_order_relaxed);
        this->state.store(state, std::memory_order_relaxed);
    }

    // The step of the base class, step for step, visible to the compiler so a
    // per-sample call from the audio loop inlines (a test holds the two equal).
    float process(float x) override {
        constexpr auto relaxed = std::memory_order_relaxed;
        if (!std::isfinite(x)) return this->getValue();
        const float t = x + krsp_smoother_lag_processor::kOffset;
        this->target.store(t, relaxed);
        const float s = this->state.load(relaxed);
        float c = this->attackCoef.load(relaxed);
        if (!std::is_base_of<krsp_smoother, OnePole>::value && !(t > s))
            c = this->releaseCoef.load(relaxed);
        const float next = (s - t) * c + t;
        this->state.store(next, relaxed);
        return next - krsp_smoother_lag_processor::kOffset;
    }
};

using EngineSmoother = OnePoleWithState<krsp_smoother>;
using EngineFollower = OnePoleWithState<krsp_smoother_lag_processor>;
