// Orbisto: setParameter, the one road every parameter change takes (host
// automation, programs, MIDI controllers and the editor).
#include <algorithm>
#include <cmath>

#include "engine/orbisto.h"
#include "engine/trigger_names.h"
#include "engine/truncation.h"
#include "params/orbisto_parameter_manager.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
using P = OrbistoParameterManager;

// Trig Time at its top value holds for a week: in practice until the next firing.
constexpr float kHoldForeverMs = 604800000.0f;

}  // namespace

void Orbisto::setParameter(int32_t index, float value) {
    if (index < 0 || index >= kNumParams || !paramManager) return;
    // A NaN from a host changes nothing; anything else is limited to 0..1 so
    // Shape and Pan Law can never select a table that does not exist.
    if (std::isnan(value)) return;
    const float normalized = std::min(std::max(value, 0.0f), 1.0f);

    programs[curProgram.load(relaxed)].values[index].store(normalized, relaxed);
    paramManager->setNormalized(index, normalized);
    const float v = paramManager->getValue(index);

    switch (index) {
        case P::kTempoSync: paramManager->setSync(P::kRate, v == 1.0f); break;
        case P::kDepth: depth.store(paramManager->getEngineValue(P::kDepth), relaxed); break;
        case P::kShape: shape.store(truncToInt32(v), relaxed); break;
        case P::kPanLaw: panLaw.store(truncToInt32(v), relaxed); break;
        case P::kTrigSource: {
            const int32_t source = truncToInt32(v);
            trigSource.store(source, relaxed);
            envelopeMode.store(source == kSourceAudio || source == kSourceNoteTrig, relaxed);
            directMode.store(source == kSourceNotePos || source == kSourcePanCc, relaxed);
            break;
        }
        case P::kTrigThreshold:
            trigThreshold.store(paramManager->getEngineValue(P::kTrigThreshold), relaxed);
            break;
        case P::kTrigTime:
            trigEnvelope.setBreakpointTime(kHoldPoint, v == P::kTrigTimeInfinite ? kHoldForeverMs : v);
            break;
        case P::kTrigAttack:
            trigEnvelope.setBreakpointTime(kAttackPoint, v);
            panSmoother.setAttackTime(v * 0.001f);
            break;
        case P::kTrigDecay: trigEnvelope.setBreakpointTime(kDecayPoint, v); break;
        case P::kTrigCount:
            trigCount.store(truncToInt32(v), relaxed);
            editorUpdateCountDisplay(trigCounter.load(relaxed), trigCount.load(relaxed));
            break;
        case P::kTrigInvert: alternate.store(v == 1.0f, relaxed); break;
        case P::kSumInputs: {
            const bool sum = v == 1.0f;
            inputMixDirect.store(sum ? 0.707f : 1.0f, relaxed);
            inputMixCross.store(sum ? 0.707f : 0.0f, relaxed);
            break;
        }
        default: break;  // Rate, Start Phase, Phase Offset and Bias are read per block
    }
    editorSetParameter(index, paramManager->isRealValued(index) ? v : normalized);
}
