// LV2 instances as a host runs them: each on its own audio thread, with the
// editor's learn requests carried out on the host's worker thread meanwhile
// (the learn map, the assignments writer and the process-wide tables and
// clock are shared). Built for ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/lv2/lv2_rig.h"
#include "tests/midi/temp_folder.h"

namespace {

using namespace orbisto_lv2;

TEST(Lv2Threads, TwoAudioThreadsAndAWorkerThread) {
    TempFolder folder;
    ScopedEnv dataDir("ORBISTO_DATA_DIR", folder.path().c_str());
    lv2rig::World world(ORBISTO_LV2_BUNDLE_DIR);
    lv2rig::Instance stereo(world, ORBISTO_LV2_STEREO_URI, 48000.0);
    lv2rig::Instance mono(world, ORBISTO_LV2_MONO_URI, 48000.0);
    ASSERT_TRUE(stereo.ok() && mono.ok());
    const auto* worker = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(stereo.get(), LV2_WORKER__interface));
    ASSERT_NE(worker, nullptr);

    constexpr int kBlocks = 1500;
    constexpr uint32_t kFrames = 64;
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    const auto audio = [&](lv2rig::Instance& lv2, uint8_t controller) {
        std::vector<float> in(kFrames), outL(kFrames), outR(kFrames);
        for (int block = 0; block < kBlocks; ++block) {
            for (uint32_t i = 0; i < kFrames; ++i)
                in[i] = std::sin(0.01f * static_cast<float>(block * kFrames + i));
            lv2.addPosition(0, {block * 0.0625, 120.0f, 1.0f});
            lv2.addMidi(0, 0xB0, controller, static_cast<uint8_t>(block % 128));
            if (block % 7 == 0) lv2.addMidi(1, 0x90, 60, 100);
            lv2.control(2) = static_cast<float>(block % 101);
            lv2.run(in.data(), in.data(), outL.data(), outR.data(), kFrames);
            for (uint32_t i = 0; i < kFrames; ++i)
                if (!std::isfinite(outL[i]) || !std::isfinite(outR[i])) finite = false;
        }
    };
    std::thread first(audio, std::ref(stereo), uint8_t(30));
    std::thread second(audio, std::ref(mono), uint8_t(31));
    std::thread work([&] {
        // The editor asks to learn, again and again, on the stereo instance.
        for (int32_t k = 0; !stop.load(); k = (k + 1) % kNumParameters) {
            worker->work(lilv_instance_get_handle(stereo.get()), nullptr, nullptr, sizeof k, &k);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    first.join();
    second.join();
    stop = true;
    work.join();
    EXPECT_TRUE(finite);
}

}  // namespace
