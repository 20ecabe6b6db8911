// Parameters at their ends, midpoints, out of range and NaN, also from a
// second thread while audio runs; all programs switched while processing.
#include <cmath>
#include <limits>

#include "tools/validate/rig.h"

namespace validate {

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// For index 3 named Mix, this gives 3 "Mix".
std::string parameterLabel(Rig& rig, int32_t index) {
    return std::to_string(index) + " \"" + rig.plugin().paramName(index) + "\"";
}

Outcome everyValue(const Context& context) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    rig->start();
    std::string why;
    const int32_t count = rig->effect()->numParams;
    for (int32_t p = 0; p < count; ++p) {
        const float original = rig->plugin().getParameter(p);
        // The values run from the ends and midpoints to values outside 0..1, a huge value, NaN and
        // both infinities. After each one, four 512-sample blocks are processed.
        for (float v : {0.0f, 1.0f, 0.5f, 0.25f, 0.75f, 0.001f, 0.999f, -1.0f, 2.0f, 1e30f, kNaN, kInf, -kInf}) {
            const std::string what = "setParameter(" + parameterLabel(*rig, p) + ", " + describe(v) + ")";
            step(what);
            rig->plugin().setParameter(p, v);
            for (int b = 0; b < 4; ++b)
                if (!rig->process(Signal::kNoise, 512, &why)) return fail("after " + what + ": " + why);
            const float read = rig->plugin().getParameter(p);
            // A value inside 0..1 must read back inside 0..1. Any other value only has to read
            // back finite: setting 2.0 and reading 2.0 passes, but setting 0.5 and reading 1.2
            // fails.
            const bool inRange = v >= 0.0f && v <= 1.0f;
            if (!std::isfinite(read) || (inRange && (read < 0.0f || read > 1.0f)))
                return fail("after " + what + ", getParameter answers " + describe(read));
            rig->plugin().paramDisplay(p);
        }
        // The original value is restored, so odd values do not carry over while the next parameter
        // is tested.
        rig->plugin().setParameter(p, original);
    }
    // Finally, every parameter is set to 0 together and then to 1 together, with 0.2 s of audio
    // each time.
    for (float v : {0.0f, 1.0f}) {
        step("every parameter at " + describe(v));
        for (int32_t p = 0; p < count; ++p) rig->plugin().setParameter(p, v);
        if (!rig->run(Signal::kNoise, 0.2, 512, &why)) return fail("every parameter at " + describe(v) + ": " + why);
    }
    rig->stop();
    return pass();
}

// Automation from another thread than the audio one, odd values included.
Outcome fromSecondThread(const Context& context) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    rig->start();
    const int32_t count = rig->effect()->numParams;
    if (count <= 0) return skip("the plug-in has no parameters");
    rig->startAudioThread();
    step("setParameter from a second thread while audio runs");
    const float values[] = {0.0f, 1.0f, 0.5f, 0.3f, -0.5f, 1.5f, kNaN, 0.7f, kInf, 0.2f};
    // A fixed seed with this linear congruential step makes every run use the same sequence of
    // indexes and values.
    uint32_t state = 1;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1664525u + 1013904223u;
        // Different bits of one state choose the index (from bit 8) and the value (from bit 20,
        // modulo the 10 values).
        const int32_t p = static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(count));
        rig->plugin().setParameter(p, values[(state >> 20) % 10]);
        // Every 16th change also reads the parameter back and its display text, from this same
        // non-audio thread.
        if (i % 16 == 0) {
            rig->plugin().getParameter(p);
            rig->plugin().paramDisplay(p);
        }
    }
    std::string why;
    // The audio thread's own failure reason is reported before anything else.
    if (!rig->stopAudioThread(&why)) return fail(why);
    // All parameters are set to 0.5, so the last run does not start from whichever odd value came
    // last.
    for (int32_t p = 0; p < count; ++p) rig->plugin().setParameter(p, 0.5f);
    step("processing afterwards");
    if (!rig->run(Signal::kNoise, 0.2, 512, &why)) return fail("afterwards: " + why);
    rig->stop();
    return pass();
}

Outcome programsWhileProcessing(const Context& context) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    const int32_t programs = rig->effect()->numPrograms;
    if (programs <= 0) return skip("the plug-in has no programs");
    rig->start();
    rig->startAudioThread();
    for (int round = 0; round < 3; ++round)
        for (int32_t p = 0; p < programs; ++p) {
            step("program " + std::to_string(p) + " while audio runs");
            // Each switch is bracketed by effBeginSetProgram and effEndSetProgram, across three
            // rounds over every program.
            rig->dispatch(effBeginSetProgram);
            rig->dispatch(effSetProgram, 0, p);
            rig->dispatch(effEndSetProgram);
            const intptr_t now = rig->dispatch(effGetProgram);
            rig->plugin().programName();
            // The audio thread is stopped and its result discarded, so the reported failure is the
            // program mismatch.
            if (now != p) {
                std::string ignored;
                rig->stopAudioThread(&ignored);
                return fail("effGetProgram answers " + std::to_string(now) + " after effSetProgram(" +
                            std::to_string(p) + ")");
            }
        }
    std::string why;
    if (!rig->stopAudioThread(&why)) return fail(why);
    rig->stop();
    return pass();
}

}  // namespace

// Order of registration in the battery.
void addParameterChecks(std::vector<Check>& checks) {
    checks.push_back({"parameters/ends-midpoints-out-of-range-nan", everyValue});
    checks.push_back({"parameters/from-a-second-thread", fromSecondThread});
    checks.push_back({"programs/switched-while-processing", programsWhileProcessing});
}

}  // namespace validate
