// Threads meeting in the effect: audio processing on one thread while another
// sets parameters, switches programs and polls the display; and instances
// created and destroyed on several threads at once. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/orbisto.h"
#include "engine/shape_tables.h"
#include "engine/shared_tables_users.h"
#include "tests/engine/test_host.h"

// An audio thread runs processReplacing on fixed sine and cosine input while this thread switches
// programs, sets parameters and reads display text and state, so the two threads touch the same
// instance at once.
TEST(Threads, ProcessingWhileAnotherThreadChangesParametersAndPrograms) {
    testHost = TestHost();
    testHost.timeInfo.ppqPos = 1.25;
    auto effect = std::make_unique<Orbisto>(testHostCallback);
    effect->setSampleRate(48000.0f);
    effect->resume();

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> l(512), r(512), ol(512), orr(512);
        for (size_t k = 0; k < l.size(); ++k) {
            l[k] = std::sin(0.05f * float(k));
            r[k] = std::cos(0.03f * float(k));
        }
        float* ins[2] = {l.data(), r.data()};
        float* outs[2] = {ol.data(), orr.data()};
        // Each pass also reads the current program from the audio thread, so program reads race
        // with the setProgram calls below.
        while (!stop.load()) {
            effect->processReplacing(ins, outs, 512);
            // Some hosts ask for the current program from their audio thread.
            EXPECT_LT(effect->getProgram(), 23);
            blocks.fetch_add(1);
        }
    });

    char text[64];
    float state[9];
    int round = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    // Both conditions must be met before the loop ends: at least 400 ms must pass and at least 50
    // blocks must be processed, so a slow audio thread still overlaps many rounds.
    while (std::chrono::steady_clock::now() < until || blocks.load() < 50) {
        // round % 23 cycles through programs 0 to 22, which is why the audio thread checks
        // getProgram() < 23.
        effect->setProgram(round % 23);
        for (int32_t i = 0; i < 16; ++i) {
            // Values step through 0.0 to 1.0 in tenths, for example round 2 and i 1 give (14 + 3)
            // % 11 = 6, so 0.6.
            effect->setParameter(i, float((round * 7 + i * 3) % 11) / 10.0f);
            effect->getParameterDisplay(i, text);
        }
        effect->getDisplayState(&state[0], &state[1], &state[2], &state[3], &state[4], &state[5],
                                &state[6], &state[7], &state[8]);
        effect->getProgramName(text);
        effect->resetTrigCounter();
        effect->resume();
        ++round;
    }
    // The audio thread is joined before blocks and state are checked; state holds the last
    // getDisplayState result.
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    for (float v : state) EXPECT_TRUE(std::isfinite(v));
}

// Four threads each build, run and destroy 25 instances. Afterwards the test expects no table
// users left and the shared tables released.
TEST(Threads, InstancesCreatedAndDestroyedTogetherShareOneSetOfTables) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int k = 0; k < 25; ++k) {
                auto effect = std::make_unique<Orbisto>(testHostCallback);
                std::vector<float> buffer(64, 0.5f);
                // Both channels and both directions use one buffer, so the block is processed in
                // place.
                float* io[2] = {buffer.data(), buffer.data()};
                effect->processReplacing(io, io, 64);
                if (!std::isfinite(buffer[63])) failures.fetch_add(1);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(sharedTableUsers(), 0);
    EXPECT_FALSE(tablesBuilt());
}
