// Opcode orders of common Linux hosts: set-up before effOpen, effOpen twice,
// processing before resume, block-size changes around suspend, and closing on
// another thread than the one that opened.
#include <memory>
#include <thread>

#include "tools/validate/rig.h"

namespace validate {

namespace {

// Set-up before effOpen, as hosts that configure first do.
Outcome setupBeforeOpen(const Context& context) {
    // A rig that cannot be loaded returns loadRig's own outcome unchanged. The checks below do the
    // same.
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    step("precision, rate and block size before effOpen");
    // Sent before effOpen, which is the order this check exists to exercise.
    rig->dispatch(effSetProcessPrecision, 0, 0);
    rig->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    rig->dispatch(effSetBlockSize, 0, 256);
    rig->dispatch(effOpen);
    step("queries after effOpen");
    rig->dispatch(effGetPlugCategory);
    rig->dispatch(effGetVstVersion);
    // The answers to these queries are discarded. Only a crash matters, and step names the phase
    // it happened in.
    for (const char* what : {"receiveVstMidiEvent", "receiveVstEvents", "bypass", "1in2out", "2in2out"})
        rig->plugin().canDo(what);
    for (int32_t i = 0; i < rig->effect()->numParams; ++i) {
        rig->plugin().paramName(i);
        rig->plugin().paramLabel(i);
        rig->plugin().paramDisplay(i);
    }
    for (int32_t p = 0; p < rig->effect()->numPrograms; ++p) rig->plugin().programNameIndexed(p);
    step("effMainsChanged(1) and effStartProcess");
    rig->dispatch(effMainsChanged, 0, 1);
    rig->dispatch(effStartProcess);
    std::string why;
    step("processing at 48000 Hz in blocks of 256");
    if (!rig->run(Signal::kNoise, 0.5, 256, &why, 48000.0f)) return fail(why);
    rig->stop();
    step("effClose");
    rig->plugin().close();
    return pass();
}

// Resume, then a block-size change the way hosts do it: suspend, set, resume.
Outcome blockSizeChangeAroundSuspend(const Context& context) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    step("effOpen, effGetVstVersion, rate, block size, canDo bypass, resume");
    rig->dispatch(effOpen);
    rig->dispatch(effGetVstVersion);
    rig->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    rig->dispatch(effSetBlockSize, 0, 1024);
    rig->plugin().canDo("bypass");
    rig->dispatch(effMainsChanged, 0, 1);
    std::string why;
    if (!rig->run(Signal::kNoise, 0.2, 1024, &why, 48000.0f)) return fail(why);
    // The sizes go from the open size of 1024 down to 64, up to 4096, down to a single sample and
    // back to 1024. Each change is made only while suspended.
    for (int32_t size : {64, 4096, 1, 1024}) {
        step("suspend, block size " + std::to_string(size) + ", resume");
        rig->dispatch(effMainsChanged, 0, 0);
        rig->dispatch(effSetBlockSize, 0, size);
        rig->dispatch(effMainsChanged, 0, 1);
        step("processing in blocks of " + std::to_string(size));
        // The failure message names the block size after which processing failed.
        if (!rig->run(Signal::kNoise, 0.1, size, &why, 48000.0f))
            return fail("after a change to " + std::to_string(size) + ": " + why);
    }
    rig->stop();
    return pass();
}

Outcome openTwice(const Context& context) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    step("effOpen twice");
    rig->dispatch(effOpen);
    // A second effOpen with no effClose between the two.
    rig->dispatch(effOpen);
    rig->dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    rig->dispatch(effSetBlockSize, 0, 512);
    rig->dispatch(effMainsChanged, 0, 1);
    std::string why;
    step("processing");
    if (!rig->run(Signal::kNoise, 0.2, 512, &why)) return fail(why);
    rig->stop();
    return pass();
}

Outcome processBeforeResume(const Context& context) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    rig->dispatch(effOpen);
    rig->dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    rig->dispatch(effSetBlockSize, 0, 512);
    std::string why;
    step("processing before resume");
    // Processing runs before any effMainsChanged(1). A false answer from run is reported with
    // "before resume" so it differs from the later run.
    if (!rig->run(Signal::kNoise, 0.1, 512, &why)) return fail("before resume: " + why);
    step("resume, then processing");
    rig->dispatch(effMainsChanged, 0, 1);
    if (!rig->run(Signal::kNoise, 0.1, 512, &why)) return fail("after resume: " + why);
    rig->stop();
    return pass();
}

// Created and opened on one thread, processed on a second, closed on a third.
Outcome closeOnAnotherThread(const Context& context) {
    Outcome failure;
    std::unique_ptr<Rig> rig;
    std::thread([&] {
        rig = loadRig(context, &failure);
        if (rig) rig->start();
    }).join();
    if (!rig) return failure;
    std::string why;
    bool finite = true;
    std::thread([&] {
        step("processing on a second thread");
        // Stop is called on the processing thread too, before the third thread closes the plug-in.
        finite = rig->run(Signal::kNoise, 0.2, 512, &why);
        rig->stop();
    }).join();
    if (!finite) return fail(why);
    std::thread([&] {
        step("effClose on a third thread");
        rig->plugin().close();
    }).join();
    return pass();
}

}  // namespace

// These names are what the check list reports.
void addOrderChecks(std::vector<Check>& checks) {
    checks.push_back({"order/setup-before-open", setupBeforeOpen});
    checks.push_back({"order/block-size-change-around-suspend", blockSizeChangeAroundSuspend});
    checks.push_back({"order/open-twice", openTwice});
    checks.push_back({"order/process-before-resume", processBeforeResume});
    checks.push_back({"order/close-on-another-thread", closeOnAnotherThread});
}

}  // namespace validate
