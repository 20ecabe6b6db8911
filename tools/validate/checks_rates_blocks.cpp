// Sample rates from 22050 to 192000 and the ones no host should send; block
// sizes from 1 to 4096 and blocks larger than announced.
#include <cmath>
#include <limits>

#include "tools/validate/rig.h"

namespace validate {

namespace {

// Suspend, a new rate, resume, then some blocks: what hosts do on a rate change.
bool runAtRate(Rig& rig, float rate, int32_t blocks, std::string* why) {
    // Each step text goes to the parent process, which names the last one it received when the
    // child hangs or crashes, so every phase is announced before it runs.
    step("suspend, effSetSampleRate(" + describe(rate) + "), resume");
    // Value 0 suspends and value 1 resumes, so the rate change always reaches a suspended effect,
    // as on a host.
    rig.dispatch(effMainsChanged, 0, 0);
    // The rate travels in the float opt argument, while index and value stay 0.
    rig.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    rig.dispatch(effMainsChanged, 0, 1);
    step("processing after effSetSampleRate(" + describe(rate) + ")");
    // A block is 512 frames of noise, and the first output that is not finite ends the run with
    // the rate prefixed, e.g. "at 96000 Hz: output NaN at frame 3 of channel 0".
    for (int32_t b = 0; b < blocks; ++b)
        if (!rig.process(Signal::kNoise, 512, why)) {
            *why = "at " + describe(rate) + " Hz: " + *why;
            return false;
        }
    return true;
}

// All eight rates go to one instance in rising order, 40 blocks each (20480 frames), so each
// change arrives on an effect that has already processed at the previous rate.
Outcome commonRates(const Context& context) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    // loadRig has already put "cannot load: ..." into failure.
    if (!rig) return failure;
    // Default start at 44100 Hz and 512 frames, so even the first rate here is a change.
    rig->start();
    std::string why;
    for (float rate : {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f})
        if (!runAtRate(*rig, rate, 40, &why)) return fail(why);
    rig->stop();
    return pass();
}

// Rates no host should send: the effect keeps working, and works normally
// once a real rate arrives.
Outcome invalidRates(const Context& context) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    rig->start();
    std::string why;
    const float inf = std::numeric_limits<float>::infinity();
    // describe turns these into "0", "-44100", "NaN", "+inf" and "-inf" for the step and failure
    // texts.
    for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), inf, -inf})
        if (!runAtRate(*rig, rate, 20, &why)) return fail(why);
    // 100 blocks at a real rate show the effect was not left broken, and a failure here is marked
    // "afterwards, ".
    if (!runAtRate(*rig, 48000.0f, 100, &why)) return fail("afterwards, " + why);
    rig->stop();
    return pass();
}

Outcome blockSizes(const Context& context) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    rig->start();
    std::string why;
    step("a block of 0 frames");
    // Rig::process checks no samples when frames is 0, so only a crash or a hang fails this block.
    if (!rig->process(Signal::kNoise, 0, &why)) return fail(why);
    // Sizes include odd ones such as 3, 7, 100 and 1000, and all stay within Rig::kCapacity
    // (16384).
    for (int32_t size : {1, 2, 3, 7, 16, 64, 100, 256, 512, 1000, 2048, 4096}) {
        step("suspend, block size " + std::to_string(size) + ", resume");
        rig->dispatch(effMainsChanged, 0, 0);
        // The size goes in value, not in opt as the rate does.
        rig->dispatch(effSetBlockSize, 0, size);
        rig->dispatch(effMainsChanged, 0, 1);
        step("processing in blocks of " + std::to_string(size));
        for (int b = 0; b < 24; ++b)
            if (!rig->process(Signal::kNoise, size, &why))
                return fail("blocks of " + std::to_string(size) + ": " + why);
    }
    rig->stop();
    return pass();
}

// Hosts that announce one block size and then send larger blocks, or announce 0.
Outcome largerThanAnnounced(const Context& context) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    // Announces 64 frames, and every size in the loop below exceeds it.
    rig->start(44100.0f, 64);
    std::string why;
    // Rig::kCapacity, 16384 frames, is the most the rig's buffers hold: 256 times the announced
    // 64.
    for (int32_t size : {65, 512, 4096, Rig::kCapacity}) {
        step("a block of " + std::to_string(size) + " after announcing 64");
        for (int b = 0; b < 4; ++b)
            if (!rig->process(Signal::kNoise, size, &why))
                return fail(std::to_string(size) + " frames after announcing 64: " + why);
    }
    step("suspend, block size 0, resume, then blocks of 512");
    rig->dispatch(effMainsChanged, 0, 0);
    // After a block size of 0, the following 512-frame blocks must still come out finite.
    rig->dispatch(effSetBlockSize, 0, 0);
    rig->dispatch(effMainsChanged, 0, 1);
    for (int b = 0; b < 8; ++b)
        if (!rig->process(Signal::kNoise, 512, &why)) return fail("after announcing 0: " + why);
    rig->stop();
    return pass();
}

}  // namespace

// main's --only matches parts of these names, e.g. "block-size" selects both block checks.
void addRateAndBlockChecks(std::vector<Check>& checks) {
    checks.push_back({"sample-rate/22050-to-192000", commonRates});
    checks.push_back({"sample-rate/zero-negative-non-finite", invalidRates});
    checks.push_back({"block-size/1-to-4096", blockSizes});
    checks.push_back({"block-size/larger-than-announced", largerThanAnnounced});
}

}  // namespace validate
