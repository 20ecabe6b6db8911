// A plain, sample-by-sample model of the panner's engine, written from its algorithm
// so the built plug-in's output can be checked against it bit for bit.
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/krsp_eg_breakpoint.h"
#include "dsp/krsp_smoother.h"
#include "dsp/krsp_smoother_lag_processor.h"
#include "host/vst_abi.h"
#include "params/orbisto_parameter_manager.h"
#include "tests/engine/reference/reference_programs.h"

namespace reference {

// Truncation toward zero into a 32-bit integer that is defined for every input:
// the plain conversion whenever the value fits, the nearest limit otherwise, 0 for NaN.
int32_t truncInt32(double x);
// Fractional part by truncation toward zero (x - trunc(x)) for any finite x; a value
// beyond 32 bits keeps its true fraction instead of overflowing the conversion.
double fractionTowardZero(double x);

class ReferencePanner {
public:
    // Constructed as the effect is: 44100 Hz, program 0 applied.
    ReferencePanner();

    void setSampleRate(float rate);
    // resume(): how many inputs the host has connected.
    void resume(bool secondInputConnected);
    void setParameter(int32_t index, float normalized);
    float getParameter(int32_t index) const;
    void setProgram(int32_t program);
    int32_t getProgram() const { return currentProgram; }
    const char* programName(int32_t program) const { return programs[program].name; }

    // MIDI as processEvents sees it (status with channel, two data bytes).
    void midiEvent(uint8_t status, uint8_t data1, uint8_t data2);

    // One block. time is the host's answer to the time-info request, null for none;
    // it is asked for only when the block runs tempo-synced.
    void processReplacing(const float* const* inputs, float* const* outputs, int32_t frames,
                          const VstTimeInfo* time);
    // True when the last block asked the host for time info.
    bool askedForTime() const { return lastBlockAskedTime; }

    // State for diagnostics.
    double getLfoPhase() const { return lfoPhase; }
    int32_t getTrigCounter() const { return trigCounter; }
    int64_t getFirings() const { return firings; }
    float getTargetPan() const { return targetPan; }
    const OrbistoParameterManager& parameters() const { return *paramManager; }

private:
    struct Program {
        char name[24];
        float values[kNumParams];
    };

    Program programs[kNumPrograms];
    int32_t currentProgram = 0;

    krsp_eg_breakpoint trigEnvelope;
    krsp_smoother gainSmootherL, gainSmootherR, panSmoother;
    krsp_smoother_lag_processor inputFollowerL, inputFollowerR, outputFollowerL, outputFollowerR,
        triggerFollowerL, triggerFollowerR;

    std::unique_ptr<OrbistoParameterManager> paramManager;

    float samplePeriod = 1.0f / 44100.0f;  // the process-wide clock's sample period

    int32_t panLaw = 0;
    int32_t shape = 0;
    float panLeft = 0.0f, panRight = 0.0f;
    float depth = 0.0f;
    float inputMixDirect = 1.0f, inputMixCross = 0.0f;
    float targetPan = 0.5f;
    double lfoPhase = 0.0;
    double hostPpqPos = 0.0;
    double hostTempo = 120.0;
    int32_t trigSource = 0;
    int32_t trigCounter = 0;
    int32_t trigCount = 0;
    float trigThreshold = 0.0f;
    bool envelopeMode = false;
    bool directMode = false;
    bool trigPending = false;
    bool gateOpen = false;
    bool alternate = false;
    float alternateOffset = 0.0f;
    int32_t activeInputs = 2;
    bool lastBlockAskedTime = false;
    int64_t firings = 0;  // for tests: how often a trigger restarted the oscillator
};

}  // namespace reference
