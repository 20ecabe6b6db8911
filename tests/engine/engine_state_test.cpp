// The effect object's own state: the oscillator phase across blocks and host
// answers, the display state, and the tables shared between instances.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/orbisto.h"
#include "engine/shape_tables.h"
#include "engine/shared_tables_users.h"
#include "tests/engine/test_host.h"

namespace {

// The first ten indices, numbered as in the host-facing tests.
enum Param { kRate, kSync, kDepth, kStartPhase, kPhaseOffset, kBias, kShape, kPanLaw, kSource,
             kThreshold };
constexpr float kQuarterNote = 1.0f - 8.0f / 19.0f;  // synced "1/4": one cycle per beat

// Fields are in the order getDisplayState takes its pointers.
struct DisplayState {
    float inL, inR, outL, outR, gainL, gainR, phase, offsetPhase, threshold;
};

class EngineState : public ::testing::Test {
protected:
    // testHost is reset first so host state set by an earlier test does not reach this one.
    void SetUp() override {
        testHost = TestHost();
        effect = std::make_unique<Orbisto>(testHostCallback);
        effect->setSampleRate(44100.0f);
        effect->resume();
    }

    // Fresh buffers of constant 0.5 on both inputs at each call.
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

    // Start phase 0, so the displayed phase is the song position plus what the block adds.
    void syncedQuarterNotes() {
        effect->setParameter(kRate, kQuarterNote);
        effect->setParameter(kSync, 1.0f);
        effect->setParameter(kStartPhase, 0.0f);
    }

    std::unique_ptr<Orbisto> effect;
};

}  // namespace

// At 1000 Hz and 20 Hz the phase gains 0.02 a sample; 200 samples add 4.0, one wrap at the end
// leaves 3.0, and each empty block takes off one more.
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

// 441 samples at 44100 Hz are 0.01 s: 0.01 beat at tempo 60 gives 0.25 + 0.01; without time info
// tempo 120 from the same 0.25 gives 0.25 + 0.02.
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

// Zero-frame blocks add nothing, so the phase shows the position itself: -0.25 stays, -3.75 loses
// whole beats to -0.75, and start phase 0.5 plus 0.75 = 1.25 wraps to 0.25.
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
    // Positions far outside any song; in place, one buffer for both sides.
    for (double position : {1e300, -1e300, 5e9}) {
        testHost.timeInfo.ppqPos = position;
        std::vector<float> l(64, 0.5f), ol(64);
        float* ins[2] = {l.data(), l.data()};
        float* outs[2] = {ol.data(), ol.data()};
        effect->processReplacing(ins, outs, 64);
        for (float y : ol) ASSERT_TRUE(std::isfinite(y)) << position;
    }
}

// Source 0 makes the threshold read -1; the offset phase is phase + 0.75, less one when above one.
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

    // The threshold is reported as linear gain: 0 dB gives 1 and -40 dB gives 10^(-40/20) = 0.01.
    effect->setParameter(kSource, 0.25f);   // "audio"
    effect->setParameter(kThreshold, 1.0f);  // 0 dB
    EXPECT_EQ(display().threshold, 1.0f);
    effect->setParameter(kThreshold, 0.0f);  // -40 dB
    EXPECT_NEAR(display().threshold, 0.01f, 1e-6f);
    // Null pointers are skipped.
    effect->getDisplayState(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr);
}

// Depth reads in editor units (0.25 → 25), shape stays normalized, and setParameterAutomated
// converts back (75 → 0.75).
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

// Needs no other Orbisto alive at the start; the fixture instances of earlier tests are already
// destroyed.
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

namespace {

// The same effect, made to take the loop that steps every object itself.
class GuardedOrbisto : public Orbisto {
public:
    using Orbisto::Orbisto;
    // Sets the protected member so processReplacing takes the loop that steps every object itself.
    void forceGuarded() { forceGuardedLoop = true; }
};

// A linear congruential generator from the seed makes repeatable noise; noise >> 8 leaves 24 bits,
// and centring on 2^23 then dividing by 2^23 gives hiss in [-1, 1).
std::vector<float> programMaterial(size_t count, uint32_t seed, float level) {
    std::vector<float> samples(count);
    uint32_t noise = seed;
    for (size_t k = 0; k < count; ++k) {
        noise = noise * 1664525u + 1013904223u;
        const float hiss = float(int32_t(noise >> 8) - (1 << 23)) / float(1 << 23);
        const float envelope = (k / 3000) % 3 == 0 ? 1.0f : 0.02f;  // loud and quiet passages
        // Peak magnitude stays at or below level: 0.7 + 0.3 of one at the loud envelope.
        samples[k] = level * envelope * (0.7f * std::sin(0.013f * float(k)) + 0.3f * hiss);
    }
    return samples;
}

}  // namespace

// The fast loop and the forced object loop must give bit-identical output and display state for
// every program, mono and stereo.
TEST(FastLoop, MatchesTheObjectLoopSampleForSampleOnEveryProgram) {
    const size_t total = 20000;
    const std::vector<float> left = programMaterial(total, 1, 0.8f);
    const std::vector<float> right = programMaterial(total, 2, 0.6f);
    for (int32_t program = 0; program < 23; ++program) {
        for (bool mono : {false, true}) {
            // Both effects share testHost, so it is reset per case and ppqPos is set again to -0.3
            // before each effect runs.
            testHost = TestHost();
            testHost.secondInputConnected = !mono;
            testHost.timeInfo.tempo = 133.0;
            GuardedOrbisto fast(testHostCallback), guarded(testHostCallback);
            guarded.forceGuarded();
            std::vector<float> outs[2][2];
            for (int which = 0; which < 2; ++which) {
                Orbisto& effect = which == 0 ? static_cast<Orbisto&>(fast) : guarded;
                effect.setSampleRate(48000.0f);
                effect.resume();
                effect.setProgram(program);
                for (int side = 0; side < 2; ++side) outs[which][side].resize(total);
                size_t done = 0;
                int32_t blockSize = 1;
                testHost.timeInfo.ppqPos = -0.3;
                int blocks = 0;
                while (done < total) {
                    // Settings move now and then, so cached gains must follow them.
                    const struct { int block; int32_t index; float value; } changes[] = {
                        {12, kDepth, 0.3f}, {15, kBias, 0.2f}, {18, kShape, 0.6f},
                        {21, kPanLaw, 1.0f}, {24, kBias, 0.9f}, {27, kPhaseOffset, 0.1f}};
                    for (const auto& change : changes)
                        if (blocks == change.block) effect.setParameter(change.index, change.value);
                    ++blocks;
                    // The last block is cut to what remains of the 20000 samples.
                    const int32_t n = int32_t(std::min<size_t>(size_t(blockSize), total - done));
                    float* ins[2] = {const_cast<float*>(&left[done]),
                                     const_cast<float*>(&right[done])};
                    float* o[2] = {&outs[which][0][done], &outs[which][1][done]};
                    effect.processReplacing(ins, o, n);
                    // Moves the position as a host would: tempo / 60 beats a second times n /
                    // 48000 seconds.
                    testHost.timeInfo.ppqPos += 133.0 / 60.0 * n / 48000.0;
                    done += size_t(n);
                    // Sizes go 1, 4, 13, 40, 121, 364, 393, 480, 41; from the ninth block they are
                    // capped at 200, so the changes at blocks 12 to 27 fall inside the run.
                    blockSize = blockSize * 3 % 700 + 1;  // 1, 4, 13, 40, 121, 364, ...
                    if (blocks > 8) blockSize = std::min(blockSize, 200);
                }
            }
            ASSERT_EQ(outs[0][0], outs[1][0]) << "program " << program << " mono " << mono;
            ASSERT_EQ(outs[0][1], outs[1][1]) << "program " << program << " mono " << mono;
            float a[9], b[9];
            // Display state must match bit for bit as well, not only the audio.
            fast.getDisplayState(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7], &a[8]);
            guarded.getDisplayState(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8]);
            for (int k = 0; k < 9; ++k)
                ASSERT_EQ(a[k], b[k]) << "program " << program << " value " << k;
        }
    }
}

// NaN and infinity in one block must not stay in the followers once the input is clean again.
TEST(FastLoop, NonFiniteInputIsHeldOutOfTheFollowers) {
    testHost = TestHost();
    Orbisto effect(testHostCallback);
    effect.setSampleRate(44100.0f);
    effect.resume();
    std::vector<float> l(256, 0.5f), r(256, 0.5f), ol(256), orr(256);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    effect.processReplacing(ins, outs, 256);
    l[10] = std::numeric_limits<float>::quiet_NaN();
    r[20] = std::numeric_limits<float>::infinity();
    effect.processReplacing(ins, outs, 256);
    l[10] = r[20] = 0.5f;
    effect.processReplacing(ins, outs, 256);
    float d[9];
    effect.getDisplayState(&d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7], &d[8]);
    for (float v : d) EXPECT_TRUE(std::isfinite(v));
    for (float y : ol) EXPECT_TRUE(std::isfinite(y));
}

TEST_F(EngineState, TheSampleRateConstantsAreSharedByEveryInstance) {
    // The oscillator of every live instance advances by the process-wide
    // sample period, so the last rate announced to any instance counts.
    effect->setParameter(kSync, 0.0f);
    effect->setParameter(kRate, 1.0f);  // 20 Hz
    // Announcing 1000 Hz to this second instance changes the rate the fixture's effect runs at: 20
    // Hz × 10 samples / 1000 = 0.2.
    Orbisto other(testHostCallback);
    other.setSampleRate(1000.0f);
    process(10);  // 0.02 cycle a sample at 1000 Hz
    EXPECT_NEAR(display().phase, 0.2f, 1e-4f);
    other.setSampleRate(0.0f);  // ignored: the clock keeps 1000 Hz
    process(10);
    EXPECT_NEAR(display().phase, 0.4f, 1e-4f);
}

namespace {

// Reads the engine members setParameter writes.
class InspectedOrbisto : public Orbisto {
public:
    using Orbisto::Orbisto;
    // Breakpoints 1, 2 and 3 of trigEnvelope hold the attack, hold and decay times setParameter
    // writes.
    float holdMs() const { return trigEnvelope.getBreakpointTime(2); }
    float attackMs() const { return trigEnvelope.getBreakpointTime(1); }
    float decayMs() const { return trigEnvelope.getBreakpointTime(3); }
    float panGlide() const { return panSmoother.getAttackTime(); }
    // The engine keeps these settings in atomics, read here with load.
    int32_t source() const { return trigSource.load(); }
    bool envelope() const { return envelopeMode.load(); }
    bool directPan() const { return directMode.load(); }
    int32_t count() const { return trigCount.load(); }
    bool invert() const { return alternate.load(); }
    float mixDirect() const { return inputMixDirect.load(); }
    float mixCross() const { return inputMixCross.load(); }
};

}  // namespace

TEST(SetParameter, ReachesTheEngineMembers) {
    testHost = TestHost();
    InspectedOrbisto effect(testHostCallback);
    effect.setParameter(10, 1.0f);  // Trig Time at the top: hold for a week
    EXPECT_EQ(effect.holdMs(), 604800000.0f);
    effect.setParameter(10, 0.0f);
    EXPECT_EQ(effect.holdMs(), 2.0f);
    effect.setParameter(11, 1.0f);
    EXPECT_EQ(effect.attackMs(), 10000.0f);
    // The same parameter that sets a 10000 ms attack leaves the pan glide at 10.
    EXPECT_FLOAT_EQ(effect.panGlide(), 10.0f);
    effect.setParameter(12, 0.0f);
    EXPECT_EQ(effect.decayMs(), 100.0f);
    // Source steps 0.25 apart: 0 sets neither mode, 0.25 and 0.5 envelope mode, 0.75 and 1 direct
    // pan.
    const struct { float value; int32_t source; bool envelope, direct; } sources[] = {
        {0.0f, 0, false, false}, {0.25f, 1, true, false}, {0.5f, 2, true, false},
        {0.75f, 3, false, true}, {1.0f, 4, false, true}};
    for (const auto& s : sources) {
        effect.setParameter(8, s.value);
        EXPECT_EQ(effect.source(), s.source);
        EXPECT_EQ(effect.envelope(), s.envelope);
        EXPECT_EQ(effect.directPan(), s.direct);
    }
    effect.setParameter(13, 1.0f);
    EXPECT_EQ(effect.count(), 16);
    effect.setParameter(14, 1.0f);
    EXPECT_TRUE(effect.invert());
    effect.setParameter(15, 1.0f);
    // Sum on mixes 0.707 of each input into each side; off passes direct at 1 and cross at 0.
    EXPECT_EQ(effect.mixDirect(), 0.707f);
    EXPECT_EQ(effect.mixCross(), 0.707f);
    effect.setParameter(15, 0.0f);
    EXPECT_EQ(effect.mixDirect(), 1.0f);
    EXPECT_EQ(effect.mixCross(), 0.0f);
}

// Each engine class must give the same output as a call to its base class's process made by
// qualified name, so no override changes the result.
TEST(EngineOnePoles, StepExactlyAsTheirBaseClasses) {
    EngineFollower follower, followerCopy;
    EngineSmoother smoother, smootherCopy;
    for (auto* f : {&follower, &followerCopy}) {
        f->setAttackTime(0.0001f);
        f->setReleaseTime(0.3f);
    }
    for (auto* s : {&smoother, &smootherCopy}) s->setAttackTime(0.002f);
    const std::vector<float> input = programMaterial(4000, 7, 0.9f);
    for (size_t k = 0; k < input.size(); ++k) {
        float x = std::fabs(input[k]);
        // A NaN at 100 and an infinity at 200 must be handled the same way by both.
        if (k == 100) x = std::numeric_limits<float>::quiet_NaN();
        if (k == 200) x = std::numeric_limits<float>::infinity();
        ASSERT_EQ(follower.process(x), followerCopy.krsp_smoother_lag_processor::process(x)) << k;
        ASSERT_EQ(smoother.process(x), smootherCopy.krsp_smoother::process(x)) << k;
        // The internal target must match too, not only the returned value.
        ASSERT_EQ(follower.rawTarget(), followerCopy.rawTarget()) << k;
        ASSERT_EQ(smoother.rawTarget(), smootherCopy.rawTarget()) << k;
    }
}
