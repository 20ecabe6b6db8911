// Orbisto: the audio path. An oscillator read from the shape tables sets a left
// and a right pan position; the pan-law tables turn them into channel gains,
// which are smoothed and applied to the (optionally summed) input.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/audio_clock.h"
#include "engine/orbisto.h"
#include "engine/orbisto_trigger_steps.h"
#include "engine/truncation.h"
#include "params/orbisto_parameter_manager.h"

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
        block.phase = static_cast<double>(start) + (beats - truncToInt32(beats));
        if (block.phase >= 1.0) block.phase -= 1.0;
        block.increment = static_cast<double>(rate) * (hostTempo / 60.0 * samplePeriod);
    } else {
        block.increment = static_cast<double>(rate * samplePeriod);
    }

    block.depth = depth.load(relaxed);
    block.mixDirect = inputMixDirect.load(relaxed);
    block.mixCross = inputMixCross.load(relaxed);
}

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

    // A forget asked for in the editor lands here when no MIDI arrives.
    if (midiLearn.hasPendingForgets()) applyPendingMidiForgets();

    BlockSetup block;
    prepareBlock(block);

    if (frames > 0) {
        const auto run = [&](auto stereoTag) {
            constexpr bool kStereo = decltype(stereoTag)::value;
            if (directMode.load(relaxed))
                runBlockGuarded<kStereo, TriggerMode::kDirect>(block, inputs, outputs, frames);
            else if (trigSource.load(relaxed) == 1)
                runBlockGuarded<kStereo, TriggerMode::kAudio>(block, inputs, outputs, frames);
            else if (envelopeMode.load(relaxed))
                runBlockGuarded<kStereo, TriggerMode::kNote>(block, inputs, outputs, frames);
            else
                runBlockGuarded<kStereo, TriggerMode::kFree>(block, inputs, outputs, frames);
        };
        if (stereo) run(std::true_type());
        else run(std::false_type());
    }

    if (block.phase >= 1.0) block.phase -= 1.0;
    lfoPhase.store(block.phase, relaxed);
}
