// A plain, sample-by-sample model of the panner's engine, written from its algorithm.
#include "tests/engine/reference/reference_panner.h"

#include <cmath>
#include <cstring>

#include "engine/shape_tables.h"

namespace reference {

namespace {
using PM = OrbistoParameterManager;
constexpr float kMidiScale = 0.007874016f;  // 1/127
constexpr double kForeverMs = 604800000.0;  // a week: the hold shown as "INF"
}  // namespace

// NaN is tested first: every comparison with NaN is false, so it would otherwise reach the plain
// conversion. For example, -1.7 gives -1, 1023.9 gives 1023, and 1e300 gives INT32_MAX.
int32_t truncInt32(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return INT32_MAX;
    if (x <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(x);
}

// The result keeps the sign of x, for example -2.25 gives -0.25. For 8.0e12 + 0.5 it gives 0.5,
// where a 32-bit conversion could not be used.
double fractionTowardZero(double x)
{
    // Equal to x - (int32)x whenever x fits 32 bits.
    return x - std::trunc(x);
}

// The tables are built first, then the factory bank is copied into an editable bank, then the
// envelope and followers are set up. Finally setProgram(0) pushes every value through
// setParameter, so the cached fields match program 0.
ReferencePanner::ReferencePanner() : paramManager(std::make_unique<OrbistoParameterManager>())
{
    // Tables are shared, read-only and identical for every user; build them once.
    buildTables();

    for (int32_t p = 0; p < kNumPrograms; ++p) {
        // The buffer is cleared and at most size - 1 bytes are copied, so the name stays
        // terminated even when the factory name fills it.
        std::memset(programs[p].name, 0, sizeof programs[p].name);
        std::strncpy(programs[p].name, kFactoryPrograms[p].name, sizeof programs[p].name - 1);
        for (int32_t i = 0; i < kNumParams; ++i)
            programs[p].values[i] = kFactoryPrograms[p].values[i];
    }

    // Attack, hold and decay after the start level: levels 0, 1, 1, 0.
    trigEnvelope.addBreakpoint(0.0f, 200.0f);
    trigEnvelope.addBreakpoint(0.0f, 200.0f);
    // Levels go on indices 0 to 3. setParameter later sets times on 1, 2 and 3 for attack, hold
    // and decay.
    trigEnvelope.setBreakpointLevel(0, 0.0f);
    trigEnvelope.setBreakpointLevel(1, 1.0f);
    trigEnvelope.setBreakpointLevel(2, 1.0f);
    trigEnvelope.setBreakpointLevel(3, 0.0f);

    for (krsp_smoother_lag_processor* f :
         {&inputFollowerL, &inputFollowerR, &outputFollowerL, &outputFollowerR}) {
        f->setAttackTime(0.0001f);
        f->setReleaseTime(0.3f);
    }
    // These followers feed the threshold test in audio-trigger mode (source 1), with faster
    // settings than the input and output followers.
    for (krsp_smoother_lag_processor* f : {&triggerFollowerL, &triggerFollowerR}) {
        f->setAttackTime(0.00001f);
        f->setReleaseTime(0.01f);
    }

    setProgram(0);
}

void ReferencePanner::setSampleRate(float rate)
{
    // samplePeriod turns a rate in Hz into a per-sample phase step. At 48000 Hz it is about
    // 2.08e-5.
    samplePeriod = 1.0f / rate;
    trigEnvelope.setSampleRate(rate);
    gainSmootherL.setSampleRate(rate);
    gainSmootherR.setSampleRate(rate);
    panSmoother.setSampleRate(rate);
    inputFollowerL.setSampleRate(rate);
    inputFollowerR.setSampleRate(rate);
    outputFollowerL.setSampleRate(rate);
    outputFollowerR.setSampleRate(rate);
    triggerFollowerL.setSampleRate(rate);
    triggerFollowerR.setSampleRate(rate);
}

void ReferencePanner::resume(bool secondInputConnected)
{
    // With one input, processReplacing reads only inputs[0] and uses it for both channels, so the
    // second buffer is never read.
    activeInputs = secondInputConnected ? 2 : 1;
}

float ReferencePanner::getParameter(int32_t index) const
{
    return paramManager->getNormalized(index);
}

void ReferencePanner::setProgram(int32_t program)
{
    // An out-of-range program is ignored and the current program stays as it was.
    if (program < 0 || program >= kNumPrograms)
        return;
    currentProgram = program;
    for (int32_t i = 0; i < kNumParams; ++i)
        setParameter(i, programs[program].values[i]);
}

void ReferencePanner::setParameter(int32_t index, float normalized)
{
    if (index < 0 || index >= kNumParams)
        return;
    // Each edit is stored in the current program's slot, so it comes back when that program is
    // selected again.
    programs[currentProgram].values[index] = normalized;
    paramManager->setNormalized(index, normalized);
    const float v = paramManager->getValue(index);

    switch (index) {
        case PM::kTempoSync:
            // Sync turns on only when the value is exactly 1.0.
            paramManager->setSync(PM::kRate, v == 1.0f);
            break;
        case PM::kDepth:
            depth = paramManager->getEngineValue(PM::kDepth);
            break;
        case PM::kShape:
            shape = truncInt32(v);
            break;
        case PM::kPanLaw:
            panLaw = truncInt32(v);
            break;
        case PM::kTrigSource:
            trigSource = truncInt32(v);
            // Sources 1 and 2 scale the depth by the trigger envelope. Sources 3 and 4 pan
            // straight to a MIDI-driven target and skip the oscillator.
            envelopeMode = trigSource == 1 || trigSource == 2;
            directMode = trigSource == 3 || trigSource == 4;
            break;
        case PM::kTrigThreshold:
            trigThreshold = paramManager->getEngineValue(PM::kTrigThreshold);
            break;
        case PM::kTrigTime:
            trigEnvelope.setBreakpointTime(
                2, v == PM::kTrigTimeInfinite ? static_cast<float>(kForeverMs) : v);
            break;
        case PM::kTrigAttack:
            trigEnvelope.setBreakpointTime(1, v);
            // The same value goes to the envelope unscaled and to the pan smoother scaled by
            // 0.001, so 5 becomes 0.005.
            panSmoother.setAttackTime(v * 0.001f);
            break;
        case PM::kTrigDecay:
            trigEnvelope.setBreakpointTime(3, v);
            break;
        case PM::kTrigCount:
            trigCount = truncInt32(v);
            break;
        case PM::kTrigInvert:
            alternate = v == 1.0f;
            break;
        case PM::kSumInputs:
            if (v == 1.0f) {
                // When inputs are summed, each side gets 0.707 of both inputs. For example, L = 1
                // and R = 0 give mixL = mixR = 0.707.
                inputMixDirect = 0.707f;
                inputMixCross = 0.707f;
            } else {
                inputMixDirect = 1.0f;
                inputMixCross = 0.0f;
            }
            break;
        default:  // Rate, Start Phase, Phase Offset, Bias: read when used
            break;
    }
}

void ReferencePanner::midiEvent(uint8_t status, uint8_t data1, uint8_t data2)
{
    // The channel nibble is masked off. 0xB0 is a control change and 0x90 is a note-on.
    // Controllers 126 and 123 are ignored.
    const int32_t kind = status & 0xF0;
    if (kind == 0xB0) {
        if (data1 == 126 || data1 == 123)
            return;
        // No controller is learned in the reference, so only the pan controller acts.
        if (trigSource == 4 && data1 == 10)
            targetPan = static_cast<float>(data2) * kMidiScale;
    } else if (kind == 0x90 && (data2 & 0x7F) != 0) {
        if (trigSource == 2)
            trigPending = true;
        else if (trigSource == 3)
            targetPan = static_cast<float>(data1) * kMidiScale;
    }
}

void ReferencePanner::processReplacing(const float* const* inputs, float* const* outputs,
                                       int32_t frames, const VstTimeInfo* time)
{
    // Block set-up.
    double phase = lfoPhase;
    // The block reads tables, law and parameters once, and keeps the phase in a local double that
    // is stored back at the end.
    const float* tableA = shapeTables[shape];
    const float* tableB = tableA;
    const float* gainTableL = lawGainLeft[panLaw];
    const float* gainTableR = lawGainRight[panLaw];
    double offset = static_cast<double>(paramManager->getNormalized(PM::kPhaseOffset));
    const bool synced = paramManager->getNormalized(PM::kTempoSync) > 0.5f;

    // A ramp shape reads the opposite ramp for the right side, half a cycle further on, with the
    // offset wrapped back into [0, 1).
    if (shape == kShapeRampUp || shape == kShapeRampDown) {
        tableB = shapeTables[shape == kShapeRampUp ? kShapeRampDown : kShapeRampUp];
        offset += 0.5;
        if (offset >= 1.0)
            offset -= 1.0;
    }

    // Bias below 0.5 scales the right side and bias above 0.5 scales the left. For example, 0.25
    // gives factorR 0.5 and 0.75 gives factorL 0.5.
    const float b = paramManager->getNormalized(PM::kBias);
    float factorL = 1.0f;
    float factorR = 1.0f;
    if (b < 0.5f)
        factorR = b * 2.0f;
    else if (b > 0.5f)
        factorL = 1.0f - (b - 0.5f) * 2.0f;

    double increment;
    // Time info is counted as asked for only in synced blocks, matching the single request Pair
    // expects.
    lastBlockAskedTime = synced;
    if (synced) {
        // Without time info, the tempo falls back to 120 and the last known ppq position is kept.
        double tempo = 120.0;
        if (time) {
            hostPpqPos = time->ppqPos;
            tempo = time->tempo;
        }
        hostTempo = tempo;
        const float rate = paramManager->getEngineValue(PM::kRate);
        // The phase comes from the transport. For example, rate 0.25 at ppqPos 5.0 gives 1.25
        // beats, so a fraction of 0.25 plus the start phase. The step is rate × tempo / 60 ×
        // period, so 0.25 × 2 / 44100 at 120 bpm.
        const double beats = static_cast<double>(rate) * hostPpqPos;
        const float start = paramManager->getNormalized(PM::kStartPhase) + alternateOffset;
        phase = static_cast<double>(start) + fractionTowardZero(beats);
        if (phase >= 1.0)
            phase -= 1.0;
        increment = static_cast<double>(rate) *
                    (hostTempo / 60.0 * static_cast<double>(samplePeriod));
    } else {
        // The product is formed in float, then widened. At 1 Hz and 44100 Hz the step is 1/44100,
        // so one second is one cycle.
        increment = static_cast<double>(paramManager->getEngineValue(PM::kRate) * samplePeriod);
    }

    const bool stereo = activeInputs == 2;
    for (int32_t i = 0; i < frames; ++i) {
        float xL, xR, mixL, mixR;
        if (stereo) {
            xL = inputs[0][i];
            xR = inputs[1][i];
            mixL = inputMixDirect * xL + inputMixCross * xR;
            mixR = inputMixDirect * xR + inputMixCross * xL;
        } else {
            xL = xR = inputs[0][i];
            mixL = mixR = xL;
        }

        if (trigSource == 1) {
            // The right follower runs only on samples where the left one stays at or below the
            // threshold, so its state depends on the left channel.
            bool crossing = triggerFollowerL.process(std::fabs(xL)) > trigThreshold;
            if (!crossing)
                crossing = triggerFollowerR.process(std::fabs(xR)) > trigThreshold;
            if (!crossing) {
                gateOpen = false;
            } else if (!gateOpen) {
                gateOpen = true;
                if (trigEnvelope.isIdle())
                    trigPending = true;
            }
        }

        inputFollowerL.process(std::fabs(xL));
        inputFollowerR.process(std::fabs(xR));

        // Direct mode gives both sides the same smoothed target and does not advance the phase.
        if (directMode) {
            const float p = panSmoother.process(targetPan);
            panLeft = p;
            panRight = p;
        } else {
            if (trigPending) {
                trigCounter += 1;
                trigPending = false;
                // The envelope fires on every trigCount-th trigger. For example, a count of 4
                // fires on every fourth trigger.
                if (trigCounter >= trigCount) {
                    trigCounter = 0;
                    ++firings;
                    trigEnvelope.start();
                    // A free-running restart sets the phase to start - 0.5, which is wrapped
                    // below. A synced block keeps the phase taken from the transport.
                    if (!synced)
                        phase = static_cast<double>(paramManager->getNormalized(PM::kStartPhase)) -
                                0.5;
                    if (alternate) {
                        phase += static_cast<double>(alternateOffset);
                        // Successive firings alternate between offsets 0 and 0.5. In synced blocks
                        // the offset also enters the start phase at block set-up.
                        alternateOffset = alternateOffset == 0.0f ? 0.5f : 0.0f;
                    }
                    if (phase < 0.0)
                        phase += 1.0;
                }
            }

            // Rounds to the nearest of 1024 entries, and the mask wraps a phase that has passed
            // 1.0 inside the block. For example, phase 1.2 gives 1228 & 1023 = 204.
            const int32_t idxA = truncInt32(phase * 1023.0 + 0.5) & 1023;
            const float v = tableA[idxA];
            float env = 1.0f;
            if (envelopeMode)
                env = trigEnvelope.processLinear();
            const float a = env * depth;
            // This is read before the increment, so both sides sample the same phase.
            const int32_t idxB = truncInt32((offset + phase) * 1023.0 + 0.5) & 1023;
            phase += increment;

            // At zero depth panLeft is 0 and panRight is 1, which select law entries 0 and 1023.
            panLeft = a * v * factorL;
            panRight = 1.0f - a * tableB[idxB] * factorR;
        }

        const float gL = gainSmootherL.process(gainTableL[truncInt32(panLeft * 1023.0f)]);
        outputs[0][i] = gL * mixL;
        // The follower reads the sample after it has been stored in the output.
        outputFollowerL.process(std::fabs(outputs[0][i]));
        const float gR = gainSmootherR.process(gainTableR[truncInt32(panRight * 1023.0f)]);
        outputs[1][i] = gR * mixR;
        outputFollowerR.process(std::fabs(outputs[1][i]));
    }

    // The phase is wrapped only here, once per block, so it can exceed 1.0 mid-block; the index
    // mask handles that case.
    if (phase >= 1.0)
        phase -= 1.0;
    lfoPhase = phase;
}

}  // namespace reference
