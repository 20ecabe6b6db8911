// The one-pole recurrences of the effect's smoothers and followers as the fast
// audio loop runs them: on local copies of their state, in SSE lanes, with
// exactly the single-precision steps of the objects' own process().
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "engine/one_pole_access.h"

namespace one_pole_lanes {

constexpr float kOffset = krsp_smoother_lag_processor::kOffset;

// The lane objects must dissolve into registers inside the loop.
#define ORBISTO_LANE inline __attribute__((always_inline))

// The one-pole recurrences of the smoothers and followers, run on local copies
// of their state: the same single-precision steps as the objects' process().
struct SmootherLane {
    float state, target, coef;
    ORBISTO_LANE explicit SmootherLane(const EngineSmoother& s)
        : state(s.rawState()), target(s.rawTarget()), coef(s.getAttackCoef()) {}
    ORBISTO_LANE float feed(float x) {
        target = x + kOffset;
        state = (state - target) * coef + target;
        return state - kOffset;
    }
    ORBISTO_LANE void storeTo(EngineSmoother& s) const { s.storeRaw(state, target); }
};

// Both gain smoothers as two lanes of one SSE register: [left, right].
struct GainLanes {
    __m128 state, target, coef;
    ORBISTO_LANE GainLanes(const EngineSmoother& l, const EngineSmoother& r)
        : state(_mm_setr_ps(l.rawState(), r.rawState(), 0.0f, 0.0f)),
          target(_mm_setr_ps(l.rawTarget(), r.rawTarget(), 0.0f, 0.0f)),
          coef(_mm_setr_ps(l.getAttackCoef(), r.getAttackCoef(), 0.0f, 0.0f)) {}
    // Returns the two smoothed gains.
    ORBISTO_LANE __m128 feed(__m128 x) {
        target = _mm_add_ps(x, _mm_set1_ps(kOffset));
        state = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(state, target), coef), target);
        return _mm_sub_ps(state, _mm_set1_ps(kOffset));
    }
    ORBISTO_LANE void storeTo(EngineSmoother& l, EngineSmoother& r) const {
        alignas(16) float s[4], t[4];
        _mm_store_ps(s, state);
        _mm_store_ps(t, target);
        l.storeRaw(s[0], t[0]);
        r.storeRaw(s[1], t[1]);
    }
};

// The four level followers as four lanes: input left, input right, output
// left, output right. Each lane takes exactly its follower's step.
struct FollowerLanes {
    __m128 state, attack, release;
    ORBISTO_LANE explicit FollowerLanes(const EngineFollower* const (&f)[4])
        : state(_mm_setr_ps(f[0]->rawState(), f[1]->rawState(), f[2]->rawState(),
                            f[3]->rawState())),
          attack(_mm_setr_ps(f[0]->getAttackCoef(), f[1]->getAttackCoef(), f[2]->getAttackCoef(),
                             f[3]->getAttackCoef())),
          release(_mm_setr_ps(f[0]->getReleaseCoef(), f[1]->getReleaseCoef(),
                              f[2]->getReleaseCoef(), f[3]->getReleaseCoef())) {}
    // One step towards t, given already offset.
    ORBISTO_LANE void step(__m128 t) {
        // Both candidate steps, then a select: the comparison stays off the
        // recurrence's critical path and no branch can be mispredicted.
        const __m128 d = _mm_sub_ps(state, t);
        const __m128 rising = _mm_add_ps(_mm_mul_ps(d, attack), t);
        const __m128 falling = _mm_add_ps(_mm_mul_ps(d, release), t);
        const __m128 up = _mm_cmpgt_ps(t, state);
        state = _mm_or_ps(_mm_and_ps(up, rising), _mm_andnot_ps(up, falling));
    }
    ORBISTO_LANE void storeTo(EngineFollower* const (&f)[4], __m128 lastTarget) const {
        alignas(16) float s[4], t[4];
        _mm_store_ps(s, state);
        _mm_store_ps(t, lastTarget);
        for (int k = 0; k < 4; ++k) f[k]->storeRaw(s[k], t[k]);
    }
};

// Input the fast loop can take: finite and far from overflow, so no follower
// ever sees a value its process() would refuse.
inline bool isTame(const float* samples, int32_t frames) {
    // On the bit patterns of the magnitudes, NaN and infinity sort above any
    // finite value, so one integer comparison checks everything.
    const __m128i limit = _mm_set1_epi32(0x7149F2CA);  // the bits of 1e30f
    const __m128i magnitude = _mm_set1_epi32(0x7FFFFFFF);
    __m128i wild = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        wild = _mm_or_si128(wild, _mm_cmpgt_epi32(_mm_and_si128(bits, magnitude), limit));
    }
    bool tame = _mm_movemask_epi8(wild) == 0;
    for (; i < frames; ++i) tame = tame && std::fabs(samples[i]) <= 1e30f;
    return tame;
}

}  // namespace one_pole_lanes
