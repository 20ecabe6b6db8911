// The real-time calls allocate nothing: processReplacing, effProcessEvents and
// setParameter on the audio thread, watched from the first block on.
#include <thread>

#include "tools/validate/alloc_watch.h"
#include "tools/validate/rig.h"

namespace validate {

namespace {

Outcome noAllocation(const Context& context) {
    // Without a way to count allocations the check is a skip, not a pass.
    if (!alloc_watch::available()) return skip("allocations cannot be watched in this build");
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    // start() runs on this thread outside any Scope, so allocations during start-up are not
    // counted.
    rig->start(44100.0f, 512);
    // Six well-known MIDI messages: note on, three controller changes, a pitch bend and note off.
    const vsthost::MidiMessage midi[] = {{0, 0x90, 60, 100}, {64, 0xB0, 7, 90},  {128, 0xB0, 10, 20},
                                         {200, 0xE0, 0, 80}, {256, 0x80, 60, 0}, {300, 0xB0, 1, 64}};
    // Written only by the audio thread and read after join().
    const char* firstCall = nullptr;
    std::thread audio([&] {
        const int32_t params = rig->effect()->numParams;
        for (int block = 0; block < 200; ++block) {
            // Only calls inside a Scope are meant to be counted, and firstCall keeps the name of
            // the first call that raised the count.
            const auto watch = [&](const char* call, auto&& f) {
                const int64_t before = alloc_watch::count();
                {
                    alloc_watch::Scope scope;
                    f();
                }
                if (!firstCall && alloc_watch::count() != before) firstCall = call;
            };
            // Events go with every fourth block: 50 times in 200 blocks.
            if (block % 4 == 0)
                watch("effProcessEvents", [&] { rig->plugin().processEvents(midi, 6); });
            if (params > 0)
                watch("setParameter", [&] {
                    // Index cycles through all parameters, and the value steps in tenths from 0.0
                    // to 1.0, e.g. block 3 gives 21 % 11 = 10, so 1.0.
                    rig->plugin().setParameter(block % params, static_cast<float>((block * 7) % 11) / 10.0f);
                });
            watch("processReplacing", [&] {
                rig->plugin().processReplacing(rig->inputPointers(), rig->outputPointers(), 512);
            });
        }
    });
    step("200 blocks with MIDI and parameter changes, allocations watched");
    audio.join();
    // Read after join(), so no watched call is still running.
    const int64_t count = alloc_watch::count();
    rig->stop();
    if (count == 0) return pass();
    return fail(std::to_string(count) + " allocation(s) on the audio thread, the first in " +
                std::string(firstCall ? firstCall : "?") + " (" + std::to_string(alloc_watch::firstSize()) +
                " bytes)");
}

}  // namespace

void addRealtimeChecks(std::vector<Check>& checks) {
    checks.push_back({"realtime/no-allocation-in-process-events-and-parameters", noAllocation});
}

}  // namespace validate
