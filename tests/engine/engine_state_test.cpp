// The effect object's own state: the oscillator phase across blocks and host
// answers, the display state, and the tables shared between instances.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/orbisto.h"
#include "engine/shape_tables.h"
#include "engine/shared_tables_users.h"
#include "tests/engine/test_host.h"

namespace {

enum Param { kRate, kSync, kDepth, kStartPhase, kPhaseOffset, kBias, kShape, kPanLaw, kSource,
             kThreshold };
constexpr float kQuarterNote = 1.0f - 8.0f / 19.0f;  // synced "1/4": one cycle per beat

struct DisplayState {
    float inL, inR, outL, outR, gainL, gainR, phase, offsetPhase, threshold;
};

class EngineState : public ::testing::Test {
protected:
    void SetUp() override {
        testHost = TestHost();
        effect = std::make_unique<Orbisto>(testHostCallback);
        effect->setSampleRate(44100.0f);
        effect->resume();
    }

    void process(int32_t frames) {
        std::vector<float> l(static_cast<size_t>(frames), 0.5f), r(l), ol(l), orr(l);
        float* ins[2] = {l.data(), r.data()};
        float* outs[2] = {ol.data(), orr.data()};
        effect->processReplacing(ins, outs, frames);
    }

    DisplayState display() {
        DisplayState d{};
        effect->getDisplayState(&d.inL, &d.inR, &d.outL, &d.outR, &d.gainL, &d.gainR, &d.phase,
                                &d.offsetPhase, &d.threshold);
        return d;
    }

    void syncedQuarterNotes() {
        effect->setParameter(kRate, kQuarterNote);
        effect->setParameter(kSync, 1.0f);
        effect->setParameter(kStartPhase, 0.0f);
    }

    std::unique_ptr<Orbisto> effect;
};

}  // namespace

TEST_F(EngineState, AnEmptyBlockStillWrapsTheStoredPhaseOnce) {
    effect->setSampleRate(1000.0f);
    effect->setParameter(kSync, 0.0f);
    effect->setParameter(kRate, 1.0f);  // 20 Hz: 0.02 cycle a sample
    process(200);                       // four cycles, wrapped once at the end
    const float afterBlock = display().phase;
    EXPECT_NEAR(afterBlock, 3.0f, 1e-3f);
    process(0);
    EXPECT_NEAR(display().phase, afterBlock - 1.0f, 1e-6f);
    effect->processReplacing(nullptr, nullptr, 64);  // no buffers: an empty block
    EXPECT_NEAR(display().phase, afterBlock - 2.0f, 1e-6f);
}

TEST_F(EngineState, WithoutTimeInfoTheTempoIs120AndThePositionTheLastOne) {
    syncedQuarterNotes();
    testHost.timeInfo.ppqPos = 0.25;
    testHost.timeInfo.tempo = 60.0;
    process(441);  // one beat a second: 0.01 cycle
    EXPECT_NEAR(display().phase, 0.26f, 1e-6f);
    testHost.timeInfoAvailable = false;
    process(441);  // from the same position, twice as fast
    EXPECT_NEAR(display().phase, 0.27f, 1e-6f);
}

TEST_F(EngineState, ANegativeHostPositionIsAddedUnwrapped) {
    syncedQuarterNotes();
    testHost.timeInfo.ppqPos = -0.25;
    process(0);
    EXPECT_NEAR(display().phase, -0.25f, 1e-7f);
    testHost.timeInfo.ppqPos = -3.75;
    process(0);
    EXPECT_NEAR(display().phase, -0.75f, 1e-7f);
    // Start Phase 180 degrees plus a position just short of the next beat wraps once.
    effect->setParameter(kStartPhase, 0.5f);
    testHost.timeInfo.ppqPos = 0.75;
    process(0);
    EXPECT_NEAR(display().phase, 0.25f, 1e-6f);
}

TEST_F(EngineState, WildHostPositionsKeepTheOutputFinite) {
    syncedQuarterNotes();
    for (double position : {1e300, -1e300, 5e9}) {
        testHost.timeInfo.ppqPos = position;
        std::vector<float> l(64, 0.5f), ol(64);
        float* ins[2] = {l.data(), l.data()};
        float* outs[2] = {ol.data(), ol.data()};
        effect->processReplacing(ins, outs, 64);
        for (float y : ol) ASSERT_TRUE(std::isfinite(y)) << position;
    }
}

TEST_F(EngineState, DisplayStateReportsFollowersGainsPhaseAndThreshold) {
    effect->setParameter(kSync, 0.0f);
    effect->setParameter(kPhaseOffset, 0.75f);
    effect->setParameter(kSource, 0.0f);
    process(4410);
    DisplayState d = display();
    EXPECT_NEAR(d.inL, 0.5f, 1e-4f);
    EXPECT_NEAR(d.inR, 0.5f, 1e-4f);
    EXPECT_GT(d.gainL + d.gainR, 0.0f);
    EXPECT_EQ(d.threshold, -1.0f);
    const float expectedOffset = d.phase + 0.75f > 1.0f ? d.phase + 0.75f - 1.0f : d.phase + 0.75f;
    EXPECT_FLOAT_EQ(d.offsetPhase, expectedOffset);

    effect->setParameter(kSource, 0.25f);   // "audio"
    effect->setParameter(kThreshold, 1.0f);  // 0 dB
    EXPECT_EQ(display().threshold, 1.0f);
    effect->setParameter(kThreshold, 0.0f);  // -40 dB
    EXPECT_NEAR(display().threshold, 0.01f, 1e-6f);
    // Null pointers are skipped.
    effect->getDisplayState(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr);
}

TEST_F(EngineState, EditorValuesAndRanges) {
    effect->setParameter(kDepth, 0.25f);
    EXPECT_FLOAT_EQ(effect->getEditorValue(kDepth), 25.0f);    // real valued
    EXPECT_FLOAT_EQ(effect->getEditorValue(kShape), 0.5f);     // normalized
    EXPECT_FLOAT_EQ(effect->getParameterMin(12), 100.0f);
    EXPECT_FLOAT_EQ(effect->getParameterMax(12), 10000.0f);
    std::vector<std::string> names;
    effect->getValueStrings(kPanLaw, names);
    EXPECT_EQ(names, (std::vector<std::string>{"equal power", "m500", "equal dist", "linear"}));
    // Real values from the editor become normalized values for the host.
    effect->setParameterAutomated(kDepth, 75.0f);
    EXPECT_FLOAT_EQ(effect->getParameter(kDepth), 0.75f);
    effect->setParameterAutomated(kShape, 0.2f);
    EXPECT_FLOAT_EQ(effect->getParameter(kShape), 0.2f);
}

TEST(SharedTables, BuiltByTheFirstInstanceAndFreedByTheLast) {
    ASSERT_EQ(sharedTableUsers(), 0);
    ASSERT_FALSE(tablesBuilt());
    auto first = std::make_unique<Orbisto>(testHostCallback);
    ASSERT_TRUE(tablesBuilt());
    const float* built = shapeTables[0];
    auto second = std::make_unique<Orbisto>(testHostCallback);
    EXPECT_EQ(shapeTables[0], built);  // not built again
    EXPECT_EQ(sharedTableUsers(), 2);
    first.reset();
    EXPECT_TRUE(tablesBuilt());
    EXPECT_EQ(shapeTables[0], built);
    second.reset();
    EXPECT_FALSE(tablesBuilt());
    EXPECT_EQ(sharedTableUsers(), 0);
    auto third = std::make_unique<Orbisto>(testHostCallback);
    EXPECT_TRUE(tablesBuilt());
    third.reset();
    EXPECT_FALSE(tablesBuilt());
}
