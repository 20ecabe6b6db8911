// Host automation on one thread while another reads values and texts: no data race.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "params/orbisto_parameter_manager.h"

namespace {

// The audio thread waits until the reader is looping, so writes and reads overlap. It then sets
// every parameter 2000 times and switches Rate's sync on every third round.
TEST(ParameterThreads, AutomationWhileTheEditorReadsTexts) {
    OrbistoParameterManager m;
    std::atomic<bool> done{false};
    std::atomic<bool> readerRunning{false};
    std::thread audio([&] {
        while (!readerRunning) std::this_thread::yield();
        for (int round = 0; round < 2000; ++round) {
            const float n = static_cast<float>(round % 101) / 100.0f;
            m.setSync(OrbistoParameterManager::kRate, round % 3 == 0);
            for (int32_t i = 0; i < OrbistoParameterManager::kNumParameters; ++i) m.setNormalized(i, n);
        }
        done = true;
    });
    long checked = 0;
    readerRunning = true;
    while (!done) {
        // The reader pulls display, label and name texts plus engine and host values until the
        // writer finishes. It checks that the display fits and that no value is NaN.
        for (int32_t i = 0; i < OrbistoParameterManager::kNumParameters; ++i) {
            // Nine bytes hold the eight-character host limit plus the terminator.
            char text[9];
            m.getDisplay(i, text, 8);
            EXPECT_LE(std::strlen(text), 8u);
            m.getLabel(i, text, 8);
            m.getNameText(i, text, 8);
            const float engine = m.getEngineValue(i) + m.getHostValue(i);
            EXPECT_TRUE(engine == engine);
            ++checked;
        }
    }
    audio.join();
    EXPECT_GT(checked, 0);
}

}  // namespace
