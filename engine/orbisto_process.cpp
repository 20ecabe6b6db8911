// Orbisto: the audio path. An oscillator read from the shape tables sets a left
// and a right pan position; the pan-law tables turn them into channel gains,
// which are smoothed and applied to the (optionally summed) input.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/audio_clock.h"
#include "engine/one_pole_lanes.h"
#include "engine/orbisto.h"
#include "engine/orbisto_trigger_steps.h"
#include "engine/trigger_names.h"
#include "engine/truncation.h"
#include "params/orbisto_parameter_manager.h"

using namespace one_pole_lanes;

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
using P = OrbistoParameterManager;

constexpr int32_t kTableMask = TABLE_SIZE - 1;

// Oscillator read: the nearest of the 1024 points, wrapping through the mask.
inline int32_t phaseIndex(double phase) {
    return truncToInt32(phase * 1023.0 + 0.5) & kTableMask;
}

// Pan position 0..1 to a pan-law index. Positions stay within 0..1, so the
// limits only guard the tables against a value that went astray.
inline int32_t lawIndex(float position) {
    return std::min(std::max(truncToInt32(position * 1023.0f), 0), kTableMask);
}

template <class T>
T clampIndex(T value, T count) {
    return std::min(std::max(value, T(0)), count - 1);
}

}  // namespace

// What one block reads once at its start.
struct Orbisto::BlockSetup {
    double phase = 0.0;
    double increment = 0.0;
    double offset = 0.0;
    const float* tableA = nullptr;  // left position
    const float* tableB = nullptr;  // right position
    const float* gainTableL = nullptr;
    const float* gainTableR = nullptr;
    float factorL = 1.0f;
    float factorR = 1.0f;
    bool synced = false;
    float depth = 0.0f;
    float mixDirect = 1.0f;
    float mixCross = 0.0f;
};

namespace {

// Free running, the positions depend only on the oscillator point.
template <class Setup>
PanGainCache::Key cacheKey(const Setup& b) {
    PanGainCache::Key key;
    key.shapeLeft = b.tableA;
    key.shapeRight = b.tableB;
    key.lawLeft = b.gainTableL;
    key.lawRight = b.gainTableR;
    key.depth = b.depth;
    key.factorL = b.factorL;
    key.factorR = b.factorR;
    return key;
}

}  // namespace

void Orbisto::prepareBlock(BlockSetup& block) {
    block.phase = lfoPhase.load(relaxed);
    const int32_t shapeIndex = clampIndex(shape.load(relaxed), int32_t(kShapeCount));
    const int32_t law = clampIndex(panLaw.load(relaxed), int32_t(kPanLawCount));
    block.tableA = block.tableB = tables.shapes[shapeIndex];
    block.gainTableL = tables.lawLeft[law];
    block.gainTableR = tables.lawRight[law];

    block.offset = paramManager->getNormalized(P::kPhaseOffset);
    block.synced = paramManager->getNormalized(P::kTempoSync) > 0.5f;

    // The ramps read their mirror image on the right, half a cycle on.
    if (shapeIndex == kShapeRampUp || shapeIndex == kShapeRampDown) {
        block.tableB = tables.shapes[shapeIndex == kShapeRampUp ? kShapeRampDown : kShapeRampUp];
        block.offset += 0.5;
        if (block.offset >= 1.0) block.offset -= 1.0;
    }

    const float bias = paramManager->getNormalized(P::kBias);
    if (bias < 0.5f) block.factorR = bias * 2.0f;
    else if (bias > 0.5f) block.factorL = 1.0f - (bias - 0.5f) * 2.0f;

    const float rate = paramManager->getEngineValue(P::kRate);
    const float samplePeriod = audioClock.samplePeriod.load(relaxed);
    if (block.synced) {
        // The phase follows the host's song position, so it never drifts and
        // renders repeat. Without an answer: tempo 120 and the last position.
        double tempo = 120.0;
        if (const VstTimeInfo* info = getTimeInfo(kVstPpqPosValid | kVstTempoValid)) {
            if (std::isfinite(info->ppqPos)) hostPpqPos = info->ppqPos;
            if (std::isfinite(info->tempo)) tempo = info->tempo;
        }
        hostTempo = tempo;
        const double beats = static_cast<double>(rate) * hostPpqPos;
        const float start = paramManager->getNormalized(P::kStartPhase) + alternateOffset;
        // The fractional beat, truncated toward zero. std::trunc equals the
        // 32-bit truncation wherever that fits, and keeps a song position past
        // 2^31 beats moving instead of freezing the pan.
        block.phase = static_cast<double>(start) + (beats - std::trunc(beats));
        if (block.phase >= 1.0) block.phase -= 1.0;
        block.increment = static_cast<double>(rate) * (hostTempo / 60.0 * samplePeriod);
    } else {
        block.increment = static_cast<double>(rate * samplePeriod);
    }

    block.depth = depth.load(relaxed);
    block.mixDirect = inputMixDirect.load(relaxed);
    block.mixCross = inputMixCross.load(relaxed);
}

// The loop for any input: every step goes through the objects themselves.
template <bool kStereo, Orbisto::TriggerMode kMode>
void Orbisto::runBlockGuarded(BlockSetup& block, float** inputs, float** outputs, int32_t frames) {
    const float* inL = inputs[0];
    const float* inR = kStereo ? inputs[1] : inputs[0];
    float* outL = outputs[0];
    float* outR = outputs[1];
    double phase = block.phase;
    float positionL = panLeft;
    float positionR = panRight;

    for (int32_t i = 0; i < frames; ++i) {
        const float xL = inL[i];
        const float xR = inR[i];
        float mixL = xL;
        float mixR = xR;
        if (kStereo) {
            mixL = block.mixDirect * xL + block.mixCross * xR;
            mixR = block.mixDirect * xR + block.mixCross * xL;
        }
        if (kMode == TriggerMode::kAudio) detectAudioTrigger(std::fabs(xL), std::fabs(xR));
        inputFollowerL.process(std::fabs(xL));
        inputFollowerR.process(std::fabs(xR));

        if (kMode == TriggerMode::kDirect) {
            positionL = positionR = panSmoother.process(targetPan.load(relaxed));
        } else {
            if (trigPending.load(relaxed)) countPendingTrigger(phase, block.synced);
            const float v = block.tableA[phaseIndex(phase)];
            float env = 1.0f;
            if (kMode == TriggerMode::kAudio || kMode == TriggerMode::kNote)
                env = trigEnvelope.processLinear();
            const float a = env * block.depth;
            const int32_t indexB = phaseIndex(block.offset + phase);
            phase += block.increment;
            positionL = a * v * block.factorL;
            positionR = 1.0f - a * block.tableB[indexB] * block.factorR;
        }

        const float gainL = gainSmootherL.process(block.gainTableL[lawIndex(positionL)]);
        const float yL = gainL * mixL;
        outL[i] = yL;
        outputFollowerL.process(std::fabs(yL));
        const float gainR = gainSmootherR.process(block.gainTableR[lawIndex(positionR)]);
        const float yR = gainR * mixR;
        outR[i] = yR;
        outputFollowerR.process(std::fabs(yR));
    }
    block.phase = phase;
    panLeft = positionL;
    panRight = positionR;
}

// The loop runs in chunks, its stages staggered: with the envelope, the trigger
// steps (detection, counting, the envelope) run a chunk ahead; the oscillator
// steps, up to the pan-law lookups, run kLead samples ahead of the output
// steps (smoothers, output, followers). Every object still takes its inputs in
// sample order; the stagger only keeps the stages' chains of dependent steps
// apart, so the processor overlaps them instead of running them one after
// the other.
template <bool kStereo, Orbisto::TriggerMode kMode>
void Orbisto::runBlock(BlockSetup& block, float** inputs, float** outputs, int32_t frames) {
    constexpr int32_t kChunk = 128;
    constexpr bool kEnvelope = kMode == TriggerMode::kAudio || kMode == TriggerMode::kNote;
    alignas(16) float lawGains[2 * kChunk];  // per frame: left gain, right gain
    // With the envelope, per frame of this chunk and the next: the envelope
    // output and the two oscillator points.
    constexpr int32_t kTriggerFrames = kEnvelope ? kChunk : 1;
    float envelope[2][kTriggerFrames];
    int32_t pointsA[2][kTriggerFrames];
    int32_t pointsB[2][kTriggerFrames];
    bool idleSettled = false;  // the envelope was idle before its last answer
    float lastAnswer = 0.0f;    // its last answer

    const float* inL = inputs[0];
    const float* inR = kStereo ? inputs[1] : inputs[0];
    float* outL = outputs[0];
    float* outR = outputs[1];
    const BlockSetup b = block;
    double phase = b.phase;
    __m128 positions = _mm_setr_ps(panLeft, panRight, 0.0f, 0.0f);  // [left, right]

    EngineFollower* const followers[4] = {&inputFollowerL, &inputFollowerR, &outputFollowerL,
                                          &outputFollowerR};
    FollowerLanes levels(followers);
    GainLanes gains(gainSmootherL, gainSmootherR);
    SmootherLane pan(panSmoother);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 offset = _mm_set1_ps(kOffset);
    const __m128 direct = _mm_set1_ps(b.mixDirect);
    const __m128 cross = _mm_set1_ps(b.mixCross);
    const __m128 lawScale = _mm_set1_ps(1023.0f);
    const __m128 lawTop = _mm_set1_ps(float(kTableMask));
    const __m128 depth = _mm_set1_ps(b.depth);
    const __m128 factors = _mm_setr_ps(b.factorL, b.factorR, 0.0f, 0.0f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 rightLane = _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, 0));
    // The output followers run one sample behind, so their step does not wait
    // for this sample's gains; each follower still takes its inputs in order.
    // Fed its own state, a follower stays exactly where it is.
    __m128 levelTarget = levels.state;
    // Cached gains per oscillator point (free running with settings that stay put).
    const float* cachedLeft = panGainCache.left();
    const float* cachedRight = panGainCache.right();
    int32_t pointA = -1, pointB = -1;
    // The audio trigger's followers and gate, in registers for the block.
    AudioTriggerLanes trigger(triggerFollowerL, triggerFollowerR, trigThreshold.load(relaxed), gateOpen);
    // The trigger steps for frame i, kept as frame k of a chunk in the given slot.
    const auto triggerStep = [&](int32_t i, int32_t k, int32_t slot) __attribute__((always_inline)) {
        if (kMode == TriggerMode::kAudio) {
            const __m128 x = _mm_unpacklo_ps(_mm_load_ss(inL + i), _mm_load_ss(inR + i));
            if (__builtin_expect(trigger.opens(_mm_and_ps(x, magnitude)), 0) && trigEnvelope.isIdle())
                trigPending.store(true, relaxed);
        }
        if (__builtin_expect(trigPending.load(relaxed), 0)) countPendingTrigger(phase, b.synced);
        pointsA[slot][k] = phaseIndex(phase);
        // Once an idle envelope has answered, it answers the same held level
        // and changes nothing until the next start(), which leaves it
        // running: the call can be skipped until then.
        const bool idle = trigEnvelope.getSegment() < 0;
        if (!(idle && idleSettled)) {
            lastAnswer = trigEnvelope.stepLinear();
            idleSettled = idle;
        }
        envelope[slot][k] = lastAnswer;
        pointsB[slot][k] = phaseIndex(b.offset + phase);
        phase += b.increment;
    };
    if (kEnvelope)
        for (int32_t k = 0; k < std::min(kChunk, frames); ++k) triggerStep(k, k, 0);

    int32_t slot = 0;
    for (int32_t first = 0; first < frames; first += kChunk, slot ^= 1) {
        const int32_t count = std::min(kChunk, frames - first);
        const int32_t nextCount = std::min(kChunk, frames - first - count);

        const auto oscillatorStep = [&](int32_t k) __attribute__((always_inline)) {
            if (kMode == TriggerMode::kDirect) {
                positions = _mm_set1_ps(pan.feed(targetPan.load(relaxed)));
            } else if (kMode == TriggerMode::kFreeCached) {
                if (trigPending.load(relaxed)) countPendingTrigger(phase, b.synced);
                pointA = phaseIndex(phase);
                pointB = phaseIndex(b.offset + phase);
                phase += b.increment;
                lawGains[2 * k] = cachedLeft[pointA];
                lawGains[2 * k + 1] = cachedRight[pointB];
                return;
            } else if (kEnvelope) {
                // Both sides in lanes, each lane taking the scalar steps in their
                // order: left a * v * factorL, right 1 - a * v * factorR.
                const __m128 a = _mm_mul_ps(_mm_set1_ps(envelope[slot][k]), depth);
                const __m128 v = _mm_unpacklo_ps(_mm_load_ss(b.tableA + pointsA[slot][k]),
                                                 _mm_load_ss(b.tableB + pointsB[slot][k]));
                const __m128 swing = _mm_mul_ps(_mm_mul_ps(a, v), factors);
                // x - (+0) is x exactly, a -0 included.
                positions = _mm_sub_ps(_mm_move_ss(one, swing), _mm_and_ps(swing, rightLane));
            } else {
                if (trigPending.load(relaxed)) countPendingTrigger(phase, b.synced);
                const float v = b.tableA[phaseIndex(phase)];
                const float a = b.depth;  // the envelope is 1 here
                const int32_t indexB = phaseIndex(b.offset + phase);
                phase += b.increment;
                positions = _mm_unpacklo_ps(_mm_set_ss(a * v * b.factorL),
                                            _mm_set_ss(1.0f - a * b.tableB[indexB] * b.factorR));
            }
            // lawIndex for both sides at once: the same truncation and limits.
            const __m128 scaled = _mm_mul_ps(positions, lawScale);
            const __m128 limited = _mm_min_ps(_mm_max_ps(scaled, _mm_setzero_ps()), lawTop);
            const __m128i index = _mm_cvttps_epi32(limited);
            lawGains[2 * k] = b.gainTableL[_mm_cvtsi128_si32(index)];
            lawGains[2 * k + 1] = b.gainTableR[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1))];
        };
        const auto outputStep = [&](int32_t k) __attribute__((always_inline)) {
            const int32_t i = first + k;
            const __m128 x = _mm_unpacklo_ps(_mm_load_ss(inL + i), _mm_load_ss(inR + i));
            __m128 mix = x;  // [left, right]
            if (kStereo) {
                const __m128 swapped = _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 2, 0, 1));
                mix = _mm_add_ps(_mm_mul_ps(direct, x), _mm_mul_ps(cross, swapped));
            }
            const __m128 law =
                _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&lawGains[2 * k])));
            const __m128 y = _mm_mul_ps(gains.feed(law), mix);
            _mm_store_ss(outL + i, y);
            _mm_store_ss(outR + i, _mm_shuffle_ps(y, y, 1));
            const __m128 inputTarget = _mm_add_ps(_mm_and_ps(x, magnitude), offset);
            levels.step(_mm_movelh_ps(inputTarget, _mm_movehl_ps(levelTarget, levelTarget)));
            levelTarget = _mm_movelh_ps(inputTarget, _mm_add_ps(_mm_and_ps(y, magnitude), offset));
        };
        // The output steps run kLead samples behind the oscillator steps, so
        // neither waits for the other's chain. Three stretches: oscillator
        // steps alone, both, output steps alone; the next chunk's trigger steps
        // run alongside (a chunk shorter than kLead is the last: no next chunk).
        constexpr int32_t kLead = 16;
        const auto nextTriggerStep = [&](int32_t k) __attribute__((always_inline)) {
            if (kEnvelope && k < nextCount) triggerStep(first + count + k, k, slot ^ 1);
        };
        int32_t k = 0;
        for (; k < std::min(kLead, count); ++k) {
            oscillatorStep(k);
            nextTriggerStep(k);
        }
        for (; k < count; ++k) {
            oscillatorStep(k);
            outputStep(k - kLead);
            nextTriggerStep(k);
        }
        for (k = std::max(k, kLead); k < count + kLead; ++k) {
            outputStep(k - kLead);
            nextTriggerStep(k);
        }
    }
    // The last output sample; the input lanes are held where they are.
    levels.step(_mm_movelh_ps(levels.state, _mm_movehl_ps(levelTarget, levelTarget)));

    gains.storeTo(gainSmootherL, gainSmootherR);
    if (kMode == TriggerMode::kAudio) trigger.storeTo(triggerFollowerL, triggerFollowerR, gateOpen);
    if (kMode == TriggerMode::kDirect) pan.storeTo(panSmoother);
    levels.storeTo(followers, levelTarget);
    block.phase = phase;
    if (kMode == TriggerMode::kFreeCached) {
        const PanGainCache::Key key = cacheKey(b);
        panLeft = PanGainCache::leftPosition(key, pointA);
        panRight = PanGainCache::rightPosition(key, pointB);
    } else {
        panLeft = _mm_cvtss_f32(positions);
        panRight = _mm_cvtss_f32(_mm_shuffle_ps(positions, positions, 1));
    }
}

void Orbisto::passThrough(float** inputs, float** outputs, int32_t frames, bool stereo) {
    for (int32_t ch = 0; ch < 2; ++ch) {
        const float* in = inputs[stereo ? ch : 0];
        if (outputs[ch] != in) std::memmove(outputs[ch], in, sizeof(float) * size_t(frames));
    }
}

void Orbisto::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    // Missing buffers are treated as an empty block: the phase still moves on.
    int32_t frames = sampleFrames;
    if (frames < 0 || !inputs || !outputs || !inputs[0] || !outputs[0] || !outputs[1]) frames = 0;
    const bool stereo = activeInputs.load(relaxed) == 2 && (frames == 0 || inputs[1] != nullptr);
    if (!tables.complete() || !paramManager) {
        // Without tables (memory ran out at construction) the effect stays out of the way.
        if (frames > 0) passThrough(inputs, outputs, frames, stereo);
        return;
    }

    // A forget asked for in the editor lands here when no MIDI arrives, unless
    // the host delivers MIDI on another thread: the map is that thread's. The
    // first event list may arrive meanwhile; the map's claim keeps them apart.
    if (midiLearn.hasPendingForgets()) {
        const std::thread::id owner = eventThread.load(relaxed);
        if (owner == std::thread::id() || owner == std::this_thread::get_id())
            tryApplyPendingMidiForgets();
    }

    BlockSetup block;
    prepareBlock(block);

    if (frames > 0) {
        // Ordinary audio takes the fast loop; input with NaN, infinity or
        // absurd levels takes the loop that lets each follower refuse it.
        const bool tame = isTame(inputs[0], frames) && (!stereo || isTame(inputs[1], frames)) &&
                          !forceGuardedLoop;
        const auto run = [&](auto stereoTag, auto modeTag) {
            constexpr bool kStereo = decltype(stereoTag)::value;
            constexpr TriggerMode kMode = decltype(modeTag)::value;
            if (tame) runBlock<kStereo, kMode>(block, inputs, outputs, frames);
            else runBlockGuarded<kStereo, kMode>(block, inputs, outputs, frames);
        };
        const auto runMode = [&](auto stereoTag) {
            using M = TriggerMode;
            if (directMode.load(relaxed))
                run(stereoTag, std::integral_constant<M, M::kDirect>());
            else if (trigSource.load(relaxed) == kSourceAudio)
                run(stereoTag, std::integral_constant<M, M::kAudio>());
            else if (envelopeMode.load(relaxed))
                run(stereoTag, std::integral_constant<M, M::kNote>());
            else if (tame && panGainCache.prepare(cacheKey(block)))
                run(stereoTag, std::integral_constant<M, M::kFreeCached>());
            else
                run(stereoTag, std::integral_constant<M, M::kFree>());
        };
        if (stereo) runMode(std::true_type());
        else runMode(std::false_type());
    }

    if (block.phase >= 1.0) block.phase -= 1.0;
    lfoPhase.store(block.phase, relaxed);
}
