// Input signals: silence, full-scale noise, DC and denormals give finite
// output; NaN and infinite input may not crash, and the effect recovers.
#include "tools/validate/rig.h"

namespace validate {

namespace {

Outcome finiteFor(const Context& context, Signal signal, const char* what) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    rig->start();
    std::string why;
    step(std::string("one second of ") + what);
    if (!rig->run(signal, 1.0, 512, &why)) return fail(std::string(what) + " in: " + why);
    rig->stop();
    return pass();
}

Outcome silence(const Context& c) { return finiteFor(c, Signal::kSilence, "silence"); }
Outcome noise(const Context& c) { return finiteFor(c, Signal::kNoise, "full-scale noise"); }
Outcome dc(const Context& c) { return finiteFor(c, Signal::kDc, "full-scale DC"); }
Outcome denormal(const Context& c) { return finiteFor(c, Signal::kDenormal, "denormal numbers"); }

// Bad input for a moment, then ordinary audio: within a second the output is
// finite again and stays so, without the host having to reset anything.
Outcome recoversFromBadInput(const Context& context) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    rig->start();
    std::string why;
    if (!rig->run(Signal::kNoise, 0.1, 512, &why)) return fail(why);
    for (Signal bad : {Signal::kNaN, Signal::kInfinity, Signal::kMixedBad}) {
        step("NaN and infinite input");
        for (int b = 0; b < 8; ++b) rig->process(bad, 512);
        step("ordinary audio after NaN and infinite input");
        const int32_t settle = 44100 / 512;  // one second to recover
        for (int32_t b = 0; b < settle; ++b) rig->process(Signal::kNoise, 512);
        if (!rig->run(Signal::kNoise, 0.5, 512, &why))
            return fail("still not finite a second after the bad input ended: " + why);
    }
    rig->stop();
    return pass();
}

}  // namespace

void addSignalChecks(std::vector<Check>& checks) {
    checks.push_back({"input/silence", silence});
    checks.push_back({"input/full-scale-noise", noise});
    checks.push_back({"input/dc", dc});
    checks.push_back({"input/denormal", denormal});
    checks.push_back({"input/nan-and-infinity-then-recovery", recoversFromBadInput});
}

}  // namespace validate
