// Orbisto: construction, destruction and the host- and editor-facing
// operations outside the audio path.
#include "engine/orbisto.h"

#include <algorithm>
#include <cstring>

#include "engine/assignments_writer.h"
#include "engine/audio_clock.h"
#include "engine/factory_programs.h"
#include "engine/trigger_names.h"
#include "params/orbisto_parameter_manager.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
using P = OrbistoParameterManager;

}  // namespace

Orbisto::Orbisto(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams) {
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(kUniqueId);
    canProcessReplacing(true);

    paramManager = new OrbistoParameterManager();
    loadMidiAssignments();
    tables = acquireSharedTables();
    createEditor();

    // The other members start at their declared values. The envelope gets two
    // more breakpoints, giving start, attack, hold and decay.
    trigEnvelope.addBreakpoint(0.0f, 200.0f);
    trigEnvelope.addBreakpoint(0.0f, 200.0f);
    // Levels 0, 1, 1, 0: the envelope rises from silence to full, stays at full, then falls back
    // to silence.
    trigEnvelope.setBreakpointLevel(kStartPoint, 0.0f);
    trigEnvelope.setBreakpointLevel(kAttackPoint, 1.0f);
    trigEnvelope.setBreakpointLevel(kHoldPoint, 1.0f);
    trigEnvelope.setBreakpointLevel(kDecayPoint, 0.0f);

    // The four meter followers attack in 0.0001 and release in 0.3. The two trigger followers
    // below use a tenth of that attack and a thirtieth of that release, so they track the input
    // far more closely.
    for (EngineFollower* follower :
         {&inputFollowerL, &inputFollowerR, &outputFollowerL, &outputFollowerR}) {
        follower->setAttackTime(0.0001f);
        follower->setReleaseTime(0.3f);
    }
    for (EngineFollower* follower : {&triggerFollowerL, &triggerFollowerR}) {
        follower->setAttackTime(0.00001f);
        follower->setReleaseTime(0.01f);
    }
    panLaw.store(0, relaxed);
    shape.store(0, relaxed);

    for (int32_t p = 0; p < kNumPrograms; ++p) {
        const FactoryProgram& factory = kFactoryPrograms[p];
        // The buffer is zeroed first and strncpy copies at most kNameSize - 1 characters, so the
        // last byte stays zero. A longer factory name is cut but still terminated.
        std::memset(programs[p].name, 0, sizeof programs[p].name);
        std::strncpy(programs[p].name, factory.name, ProgramRecord::kNameSize - 1);
        for (int32_t i = 0; i < kNumParams; ++i)
            programs[p].values[i].store(factory.values[i], relaxed);
    }
    // Called only after all kNumPrograms records hold their factory names and values, so program 0
    // is selected from complete data.
    setProgram(0);
}

// MIDI assignments are finished first, while the tables and the parameter manager still exist.
// paramManager is then set to null, so the editor-facing getters fall back to their defaults.
Orbisto::~Orbisto() {
    finishMidiAssignments();
    releaseSharedTables();
    delete paramManager;
    paramManager = nullptr;
}

void Orbisto::resume() {
    // isInputConnected(1) asks about the second input. Without it the count is 1 and
    // processReplacing runs the mono loops, which read inputs[0] for both channels.
    activeInputs.store(isInputConnected(1) ? 2 : 1, relaxed);
    AudioEffectX::resume();
}

void Orbisto::setSampleRate(float rate) {
    // Some hosts announce 0 (or worse) before they know the rate; keep the last good one.
    if (!krsp_block::isUsableSampleRate(rate)) return;
    AudioEffectX::setSampleRate(rate);
    // Only a usable rate gets here. It goes to the base, to the audio clock whose sample period
    // prepareBlock reads, to the envelope, the three smoothers and all six followers, so every
    // time constant follows one rate.
    setAudioClock(kAudioClockSampleRate, rate);
    trigEnvelope.setSampleRate(rate);
    for (EngineSmoother* smoother : {&gainSmootherL, &gainSmootherR, &panSmoother})
        smoother->setSampleRate(rate);
    for (EngineFollower* follower : {&inputFollowerL, &inputFollowerR, &outputFollowerL,
                                     &outputFollowerR, &triggerFollowerL, &triggerFollowerR})
        follower->setSampleRate(rate);
}

void Orbisto::setParameterAutomated(int32_t index, float value) {
    // Indices outside 0..kNumParams-1 are dropped, and the host is not told of them.
    if (index < 0 || index >= kNumParams) return;
    // The editor hands over real values for the parameters it shows in units.
    if (paramManager && paramManager->isRealValued(index))
        value = paramManager->valueToNormalized(index, value);
    AudioEffectX::setParameterAutomated(index, value);
}

void Orbisto::getDisplayState(float* inL, float* inR, float* outL, float* outR, float* gainL,
                              float* gainR, float* phase, float* offsetPhase, float* threshold) {
    const auto put = [](float* where, float value) {
        if (where) *where = value;
    };
    put(inL, inputFollowerL.getValue());
    put(inR, inputFollowerR.getValue());
    put(outL, outputFollowerL.getValue());
    put(outR, outputFollowerR.getValue());
    put(gainL, gainSmootherL.getValue());
    put(gainR, gainSmootherR.getValue());
    const float lfo = static_cast<float>(lfoPhase.load(relaxed));
    put(phase, lfo);
    // A sum above 1 is wrapped by one subtraction: an lfo of 0.7 with an offset of 0.5 gives 1.2,
    // shown as 0.2.
    float shifted = lfo + (paramManager ? paramManager->getNormalized(P::kPhaseOffset) : 0.0f);
    if (shifted > 1.0f) shifted -= 1.0f;
    put(offsetPhase, shifted);
    // -1 tells the editor there is no audio threshold to draw. With the audio source, the stored
    // threshold is clamped to 0..1, so 1.3 shows as 1.0 and -0.2 as 0.
    float level = -1.0f;
    if (trigSource.load(relaxed) == kSourceAudio)
        level = std::min(std::max(trigThreshold.load(relaxed), 0.0f), 1.0f);
    put(threshold, level);
}

float Orbisto::getEditorValue(int32_t index) {
    if (!paramManager) return 0.0f;
    // Real-valued parameters come back in their own units and the rest come back normalized, the
    // same split setParameterAutomated converts from.
    return paramManager->isRealValued(index) ? paramManager->getValue(index)
                                             : paramManager->getNormalized(index);
}

float Orbisto::getParameterValue(int32_t index) {
    return paramManager ? paramManager->getValue(index) : 0.0f;
}

void Orbisto::getValueStrings(int32_t index, std::vector<std::string>& list) {
    if (paramManager) paramManager->getValueStrings(index, list);
    else list.clear();
}

float Orbisto::getParameterMin(int32_t index) {
    return paramManager ? paramManager->getMin(index) : 0.0f;
}

// Without a manager, min and max fall back to 0 and 1, the normalized range.
float Orbisto::getParameterMax(int32_t index) {
    return paramManager ? paramManager->getMax(index) : 1.0f;
}
