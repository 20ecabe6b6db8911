// kr_paramManager values: conversions per type, engine values, sync, stepping,
// randomizing, snapshots and unregistered indices.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdlib>

#include "params/kr_param_manager.h"

namespace {

// One parameter of a given type at index 0.
kr_paramManager* makeSingle(kr_paramManager& m, int32_t type, float min, float max, float def) {
    // Registers parameter 0 with the given curve type, range and default; it returns the same
    // manager, which the tests ignore.
    m.addParameter(0, "Long Name", "Short", "unit", min, max, def, type);
    return &m;
}

// The type is a raw number, and the case's text says which curve it exercises.
struct ToValueCase {
    const char* what;
    int32_t type;
    float min, max;
    bool synced;
    float normalized;
    float value;
};

void PrintTo(const ToValueCase& c, std::ostream* os) { *os << c.what; }

class NormalizedToValue : public ::testing::TestWithParam<ToValueCase> {};

// The default is the range minimum, and sync is set before the normalized value so the value is
// read in the synced unit. The normalized value must come back exactly even when the value is
// rounded. For example, integer 0 to 10 at 0.05 reads 1 but still reports 0.05, so the normalized
// value is what is kept.
TEST_P(NormalizedToValue, GivesTheValue) {
    const ToValueCase& c = GetParam();
    kr_paramManager m;
    makeSingle(m, c.type, c.min, c.max, c.min);
    m.setSync(0, c.synced);
    m.setNormalized(0, c.normalized);
    // The tolerance is 0.1 % of the expected value plus a small floor, enough for the logarithmic
    // cases.
    EXPECT_NEAR(m.getValue(0), c.value, std::fabs(c.value) * 1e-3f + 1e-6f) << c.what;
    EXPECT_FLOAT_EQ(m.getNormalized(0), c.normalized) << c.what;
}

// The log middle is sqrt(20 × 20000) ≈ 632.456. Integer 0 to 10 at 0.05 gives 0.5, rounded up to
// 1, and at 0.04 gives 0.4, rounded to 0. Midi note 0.5 × 127 = 63.5 gives 64. Synced hertz runs
// backwards, with normalized 1 giving index 0 and 0 giving 18, while synced msec runs forwards to
// 18. The held types (10 and 11) return the normalized value itself as their value.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, NormalizedToValue,
    ::testing::Values(
        ToValueCase{"linear low end", 0, -10, 10, false, 0.0f, -10},
        ToValueCase{"linear high end", 0, -10, 10, false, 1.0f, 10},
        ToValueCase{"linear middle", 0, -10, 10, false, 0.5f, 0},
        ToValueCase{"switch at 0.5 is off", 1, 0, 1, false, 0.5f, 0},
        ToValueCase{"switch above 0.5 is on", 1, 0, 1, false, 0.6f, 1},
        ToValueCase{"percent", 2, 0, 100, false, 0.25f, 25},
        ToValueCase{"magnitude", 3, 0, 1000, false, 1.0f, 1000},
        ToValueCase{"log low end", 4, 20, 20000, false, 0.0f, 20},
        ToValueCase{"log high end", 4, 20, 20000, false, 1.0f, 20000},
        ToValueCase{"log middle", 4, 20, 20000, false, 0.5f, 632.456f},
        ToValueCase{"decibel curve is linear in value", 5, -60, 0, false, 0.5f, -30},
        ToValueCase{"integer middle", 6, -99, 99, false, 0.5f, 0},
        ToValueCase{"integer high end", 6, -99, 99, false, 1.0f, 99},
        ToValueCase{"integer low end", 6, -99, 99, false, 0.0f, -99},
        ToValueCase{"integer rounds up at .5", 6, 0, 10, false, 0.05f, 1},
        ToValueCase{"integer rounds down below .5", 6, 0, 10, false, 0.04f, 0},
        ToValueCase{"note value top", 7, 0, 18, false, 1.0f, 18},
        ToValueCase{"note value middle", 7, 0, 18, false, 0.5f, 9},
        ToValueCase{"note value bottom", 7, 0, 18, false, 0.0f, 0},
        ToValueCase{"msec free", 8, 1, 1001, false, 0.5f, 501},
        ToValueCase{"msec synced top is 18", 8, 1, 1001, true, 1.0f, 18},
        ToValueCase{"msec synced middle", 8, 1, 1001, true, 0.5f, 9},
        ToValueCase{"hertz free bottom", 9, 0.01f, 20, false, 0.0f, 0.01f},
        ToValueCase{"hertz free top", 9, 0.01f, 20, false, 1.0f, 20},
        ToValueCase{"hertz free middle", 9, 0.01f, 20, false, 0.5f, 0.4472136f},
        ToValueCase{"hertz synced at 1 is 1/32", 9, 0.01f, 20, true, 1.0f, 0},
        ToValueCase{"hertz synced at 0 is the last", 9, 0.01f, 20, true, 0.0f, 18},
        ToValueCase{"hertz synced middle", 9, 0.01f, 20, true, 0.5f, 9},
        ToValueCase{"msec held normalized", 10, 1, 1000, false, 0.3f, 0.3f},
        ToValueCase{"hertz held normalized", 11, 0.01f, 20, true, 0.7f, 0.7f},
        ToValueCase{"midi note", 12, 0, 127, false, 0.5f, 64},
        ToValueCase{"midi note top", 12, 0, 127, false, 1.0f, 127}));

struct ToNormalizedCase {
    const char* what;
    int32_t type;
    float min, max;
    bool synced;
    float value;
    float normalized;
};

void PrintTo(const ToNormalizedCase& c, std::ostream* os) { *os << c.what; }

class ValueToNormalized : public ::testing::TestWithParam<ToNormalizedCase> {};

// This is the inverse direction: setValue, then the normalized value is derived from the value and
// limited to 0 to 1.
TEST_P(ValueToNormalized, GivesTheNormalizedValue) {
    const ToNormalizedCase& c = GetParam();
    kr_paramManager m;
    makeSingle(m, c.type, c.min, c.max, c.min);
    m.setSync(0, c.synced);
    m.setValue(0, c.value);
    EXPECT_NEAR(m.getNormalized(0), c.normalized, 1e-6f) << c.what;
    // The value is stored as given, not limited.
    EXPECT_FLOAT_EQ(m.getValue(0), c.value) << c.what;
}

// Linear 5 in -10 to 10 is 15 / 20 = 0.75. Values outside the range, including 0 on the log scale,
// give 0 or 1. Note indices fit a divisor of 19, since 9.5 / 19 = 0.5 and 19 / 19 = 1. Synced
// hertz reverses that, with 0 giving 1 and 19 giving 0.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, ValueToNormalized,
    ::testing::Values(ToNormalizedCase{"linear", 0, -10, 10, false, 5, 0.75f},
                      ToNormalizedCase{"linear above the range gives 1", 0, -10, 10, false, 20, 1.0f},
                      ToNormalizedCase{"linear below the range gives 0", 0, -10, 10, false, -20, 0.0f},
                      ToNormalizedCase{"switch", 1, 0, 1, false, 1, 1.0f},
                      ToNormalizedCase{"percent", 2, 0, 100, false, 50, 0.5f},
                      ToNormalizedCase{"log top", 4, 20, 20000, false, 20000, 1.0f},
                      ToNormalizedCase{"log below the range", 4, 20, 20000, false, 10, 0.0f},
                      ToNormalizedCase{"log of zero", 4, 20, 20000, false, 0, 0.0f},
                      ToNormalizedCase{"integer", 6, -99, 99, false, 0, 0.5f},
                      ToNormalizedCase{"note value", 7, 0, 18, false, 9.5f, 0.5f},
                      ToNormalizedCase{"note value 19 limits to 1", 7, 0, 18, false, 19, 1.0f},
                      ToNormalizedCase{"msec synced", 8, 1, 1000, true, 9.5f, 0.5f},
                      ToNormalizedCase{"msec free", 8, 0, 1000, false, 250, 0.25f},
                      ToNormalizedCase{"hertz free top", 9, 0.01f, 20, false, 20, 1.0f},
                      ToNormalizedCase{"hertz free bottom", 9, 0.01f, 20, false, 0.01f, 0.0f},
                      ToNormalizedCase{"hertz synced", 9, 0.01f, 20, true, 0, 1.0f},
                      ToNormalizedCase{"hertz synced last", 9, 0.01f, 20, true, 19, 0.0f},
                      ToNormalizedCase{"held normalized", 10, 1, 1000, false, 0.25f, 0.25f},
                      ToNormalizedCase{"held normalized, limited", 11, 1, 1000, false, 3.0f, 1.0f},
                      ToNormalizedCase{"midi note", 12, 0, 100, false, 25, 0.25f}));

struct EngineCase {
    const char* what;
    int32_t type;
    float min, max;
    bool synced;
    float value;
    float engine;
};

void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.what; }

class EngineValue : public ::testing::TestWithParam<EngineCase> {};

// Checks getEngineValue on the stored value and valueToEngine given the same value as an argument,
// so the two must agree.
TEST_P(EngineValue, ByType) {
    const EngineCase& c = GetParam();
    kr_paramManager m;
    makeSingle(m, c.type, c.min, c.max, c.min);
    m.setSync(0, c.synced);
    m.setValue(0, c.value);
    EXPECT_NEAR(m.getEngineValue(0), c.engine, std::fabs(c.engine) * 1e-4f + 1e-6f) << c.what;
    EXPECT_NEAR(m.valueToEngine(0, c.value), c.engine, std::fabs(c.engine) * 1e-4f + 1e-6f) << c.what;
}

// Percent, linear and integer engine values are limited to the range, but free msec passes 2000
// through unlimited. Note values become beats: index 8 is one beat and index 1 (1/16T) is a sixth.
// Synced hertz gives cycles per beat, 8 for 1/32 and 0.125 for 2/1. The held synced types take
// their normalized value, and 1.0 and 0.0 land on the ends, 8 and 0.125.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, EngineValue,
    ::testing::Values(EngineCase{"percent 50", 2, 0, 100, false, 50, 0.5f},
                      EngineCase{"percent limited", 2, 0, 100, false, 150, 1.0f},
                      EngineCase{"linear beyond max gives max", 0, 0, 10, false, 12, 10},
                      EngineCase{"linear below min gives min", 0, 0, 10, false, -1, 0},
                      EngineCase{"integer limited", 6, 1, 16, false, 20, 16},
                      EngineCase{"note value beats", 7, 0, 18, false, 8, 1.0f},
                      EngineCase{"note value 1/16T", 7, 0, 18, false, 1, 1.0f / 6.0f},
                      EngineCase{"msec synced beats", 8, 1, 1000, true, 17, 8},
                      EngineCase{"msec free, unlimited", 8, 1, 1000, false, 2000, 2000},
                      EngineCase{"hertz synced 1/32 runs 8 per beat", 9, 0.01f, 20, true, 0, 8},
                      EngineCase{"hertz synced 2/1 runs 1/8 per beat", 9, 0.01f, 20, true, 18, 0.125f},
                      EngineCase{"hertz free", 9, 0.01f, 20, false, 3, 3},
                      EngineCase{"held msec synced, 19 taken as 18", 10, 1, 1000, true, 1.0f, 8},
                      EngineCase{"held msec synced bottom", 10, 1, 1000, true, 0.0f, 0.125f},
                      EngineCase{"held msec free", 10, 0, 1000, false, 0.5f, 500},
                      EngineCase{"held hertz synced top", 11, 0.01f, 20, true, 1.0f, 8},
                      EngineCase{"held hertz synced bottom", 11, 0.01f, 20, true, 0.0f, 0.125f},
                      EngineCase{"held hertz free", 11, 0.01f, 20, false, 1.0f, 20},
                      EngineCase{"switch", 1, 0, 1, false, 1, 1}));

// The decibel curve's bottom is silence, exactly 0 rather than 10^(-60/20), and its top of +6 dB
// is 10^(6/20) ≈ 1.995.
TEST(DecibelCurve, EngineValueRunsFromZeroToFullGain) {
    kr_paramManager m;
    makeSingle(m, kParamDecibelCurve, -60, 6, 0);
    m.setNormalized(0, 0.0f);
    EXPECT_EQ(m.getEngineValue(0), 0.0f);
    m.setNormalized(0, 1.0f);
    EXPECT_NEAR(m.getEngineValue(0), std::pow(10.0, 6.0 / 20.0), 1e-4);
    EXPECT_NEAR(m.valueToEngine(0, 6.0f), std::pow(10.0, 6.0 / 20.0), 1e-4);
}

// Switching sync leaves the stored normalized value alone and changes how it is read. The default
// 1 Hz sits at about 0.606, which synced gives floor((1 - 0.606) × 19) = 7, and switching back
// recovers 1 Hz.
TEST(Sync, KeepsTheNormalizedValueAndChangesTheUnit) {
    kr_paramManager m;
    makeSingle(m, kParamHzOrNote, 0.01f, 20, 1);
    const float normalized = m.getNormalized(0);
    EXPECT_FALSE(m.isSynced(0));
    m.setSync(0, true);
    EXPECT_TRUE(m.isSynced(0));
    EXPECT_EQ(m.getSyncFlag(0), 1);
    EXPECT_FLOAT_EQ(m.getNormalized(0), normalized);
    EXPECT_EQ(m.getValue(0), std::floor((1.0f - normalized) * 19));
    m.setSync(0, false);
    EXPECT_NEAR(m.getValue(0), 1.0f, 1e-3f);
}

// A switch has no synced reading, so setSync leaves both the flag and the value as they were.
TEST(Sync, IgnoredForTypesThatCannotSync) {
    kr_paramManager m;
    makeSingle(m, kParamSwitch, 0, 1, 1);
    m.setSync(0, true);
    EXPECT_FALSE(m.isSynced(0));
    EXPECT_EQ(m.getSyncFlag(0), 0);
    EXPECT_EQ(m.getValue(0), 1.0f);
    // The raw flag can be written, but only sync-capable types count as synced.
    m.setSyncFlag(0, 1);
    EXPECT_EQ(m.getSyncFlag(0), 1);
    EXPECT_FALSE(m.isSynced(0));
}

// Registration sets the value to the default and derives the normalized position: (251 - 1) /
// (1001 - 1) = 0.25. The count is one even though the index is 3, so getNumParameters counts
// registered parameters, not the highest index.
TEST(Registration, ClearsSyncAndAppliesTheDefault) {
    kr_paramManager m;
    m.addParameter(3, "Delay", "Dly", "ms", 1, 1001, 251, kParamMsecOrNote);
    EXPECT_EQ(m.getSyncFlag(3), 0);
    EXPECT_FLOAT_EQ(m.getValue(3), 251);
    EXPECT_FLOAT_EQ(m.getNormalized(3), 0.25f);
    EXPECT_FLOAT_EQ(m.getDefault(3), 251);
    EXPECT_FLOAT_EQ(m.getMin(3), 1);
    EXPECT_FLOAT_EQ(m.getMax(3), 1001);
    EXPECT_EQ(m.getType(3), kParamMsecOrNote);
    EXPECT_EQ(m.getName(3), "Delay");
    EXPECT_TRUE(m.isRandomizable(3));
    EXPECT_EQ(m.getNumParameters(), 1);
}

// A type of 13, one past the highest the conversion cases use, and a negative index are both
// refused, leaving nothing registered.
TEST(Registration, RefusesUnknownTypesAndNegativeIndices) {
    kr_paramManager m;
    m.addParameter(0, "A", "A", "", 0, 1, 0, 13);
    m.addParameter(-1, "B", "B", "", 0, 1, 0, 0);
    EXPECT_EQ(m.getNumParameters(), 0);
}

// Indices 0, 1 and 3 are gaps around the one registered index, 100 lies beyond it and -1 below it.
// Every setter must do nothing there, and every getter must return zero or empty.
TEST(UnregisteredIndex, ReadsZeroAndIgnoresWrites) {
    kr_paramManager m;
    m.addParameter(2, "Gain", "Gain", "dB", -10, 10, 0, kParamLinear);
    for (int32_t index : {0, 1, 3, 100, -1}) {
        m.setNormalized(index, 0.7f);
        m.setValue(index, 5.0f);
        m.setSync(index, true);
        m.incrementValue(index);
        m.randomize(index);
        EXPECT_EQ(m.getNormalized(index), 0.0f) << index;
        EXPECT_EQ(m.getValue(index), 0.0f) << index;
        EXPECT_EQ(m.getEngineValue(index), 0.0f) << index;
        EXPECT_EQ(m.getMin(index), 0.0f) << index;
        EXPECT_EQ(m.getMax(index), 0.0f) << index;
        EXPECT_EQ(m.getType(index), 0) << index;
        EXPECT_FALSE(m.isSynced(index)) << index;
        EXPECT_EQ(m.getName(index), "") << index;
    }
    EXPECT_EQ(m.getNumParameters(), 1);
}

// With min equal to max there is no width to divide by; the normalized value is expected to be 0.
TEST(ZeroWidthRange, GivesZeroNotNaN) {
    kr_paramManager m;
    makeSingle(m, kParamLinear, 5, 5, 5);
    m.setValue(0, 5.0f);
    EXPECT_EQ(m.getNormalized(0), 0.0f);
}

struct StepCase {
    const char* what;
    int32_t type;
    float min, max, start;
    float afterIncrement, afterDecrement;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

class Stepping : public ::testing::TestWithParam<StepCase> {};

// The value is reset with setValue between the two steps, so each direction starts from the same
// point.
TEST_P(Stepping, IncrementAndDecrement) {
    const StepCase& c = GetParam();
    kr_paramManager m;
    makeSingle(m, c.type, c.min, c.max, c.start);
    m.incrementValue(0);
    EXPECT_FLOAT_EQ(m.getValue(0), c.afterIncrement) << c.what;
    m.setValue(0, c.start);
    m.decrementValue(0);
    EXPECT_FLOAT_EQ(m.getValue(0), c.afterDecrement) << c.what;
}

// Integer and note-value parameters wrap around at both ends. Midi notes wrap at the top but stop
// at the bottom. Linear parameters move by one and stop at the ends, so 9.5 goes up to 10, not
// 10.5, and down to 8.5. A switch flips either way.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, Stepping,
    ::testing::Values(StepCase{"integer at max wraps up", 6, -99, 99, 99, -99, 98},
                      StepCase{"integer at min wraps down", 6, -99, 99, -99, -98, 99},
                      StepCase{"note value wraps", 7, 0, 18, 18, 0, 17},
                      StepCase{"note value wraps down", 7, 0, 18, 0, 1, 18},
                      StepCase{"midi note wraps up, stops down", 12, 0, 127, 127, 0, 126},
                      StepCase{"midi note at min stops", 12, 0, 127, 0, 1, 0},
                      StepCase{"linear stops at max", 0, 0, 10, 10, 10, 9},
                      StepCase{"linear stops at min", 0, 0, 10, 0, 1, 0},
                      StepCase{"linear near max", 0, 0, 10, 9.5f, 10, 8.5f},
                      StepCase{"switch toggles off", 1, 0, 1, 1, 0, 0},
                      StepCase{"switch toggles on", 1, 0, 1, 0, 1, 1}));

// std::srand(7) sets the C library seed; the checks themselves hold whatever is drawn. The switch
// and the 0-to-1 integer parameter must land on exactly 0 or 1, and the linear one must keep value
// = min + width × normalized.
TEST(Randomize, SwitchesGetZeroOrOneAndOthersStayInRange) {
    kr_paramManager m;
    m.addParameter(0, "S", "S", "", 0, 1, 0, kParamSwitch);
    m.addParameter(1, "I", "I", "", 0, 1, 0, kParamInteger);
    m.addParameter(2, "L", "L", "", -5, 5, 0, kParamLinear);
    std::srand(7);
    for (int round = 0; round < 50; ++round) {
        for (int32_t i = 0; i < 3; ++i) m.randomize(i);
        for (int32_t i = 0; i < 2; ++i) {
            const float n = m.getNormalized(i);
            EXPECT_TRUE(n == 0.0f || n == 1.0f) << n;
        }
        EXPECT_GE(m.getNormalized(2), 0.0f);
        EXPECT_LE(m.getNormalized(2), 1.0f);
        EXPECT_FLOAT_EQ(m.getValue(2), -5 + 10 * m.getNormalized(2));
    }
}

// Clearing the randomizable flag makes randomize leave the value at its default of 3.
TEST(Randomize, LeavesNonRandomizableParametersAlone) {
    kr_paramManager m;
    m.addParameter(0, "L", "L", "", 0, 10, 3, kParamLinear);
    m.setRandomizable(0, false);
    EXPECT_FALSE(m.isRandomizable(0));
    m.randomize(0);
    EXPECT_FLOAT_EQ(m.getValue(0), 3);
}

// addSnapshot records the current normalized values of the listed indices and returns consecutive
// numbers from 0. Recall restores only those indices, so parameter 1 keeps 0.9, and the value
// follows the restored normalized value (0.1 of 0 to 10 is 1). storeSnapshot overwrites the
// recorded values with the current ones.
TEST(Snapshots, StoreAndRecallNormalizedValues) {
    kr_paramManager m;
    for (int32_t i = 0; i < 3; ++i) m.addParameter(i, "P", "P", "", 0, 10, 0, kParamLinear);
    m.setNormalized(0, 0.1f);
    m.setNormalized(2, 0.3f);
    const int32_t first = m.addSnapshot({2, 0});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(m.addSnapshot({1}), 1);
    m.setNormalized(0, 0.9f);
    m.setNormalized(1, 0.9f);
    m.setNormalized(2, 0.9f);
    m.recallSnapshot(first);
    EXPECT_FLOAT_EQ(m.getNormalized(0), 0.1f);
    EXPECT_FLOAT_EQ(m.getValue(0), 1.0f);
    EXPECT_FLOAT_EQ(m.getNormalized(1), 0.9f);
    EXPECT_FLOAT_EQ(m.getNormalized(2), 0.3f);
    m.setNormalized(0, 0.5f);
    m.storeSnapshot(first);
    m.setNormalized(0, 0.0f);
    m.recallSnapshot(first);
    EXPECT_FLOAT_EQ(m.getNormalized(0), 0.5f);
    // Numbers that name no snapshot are ignored.
    m.recallSnapshot(5);
    m.storeSnapshot(-1);
    EXPECT_FLOAT_EQ(m.getNormalized(0), 0.5f);
}

// The default 80 of 0 to 100 is 0.8 normalized. The offset is added to it and the sum is limited
// to 0 to 1: +0.1 gives 0.9, +0.5 gives 1.3, limited to 1, and -2 gives 0. The stored value stays
// 80.
TEST(EngineValueOffset, LimitsTheShiftedNormalizedValueAndStoresNothing) {
    kr_paramManager m;
    makeSingle(m, kParamPercent, 0, 100, 80);
    EXPECT_FLOAT_EQ(m.getEngineValueOffset(0, 0.1f), 0.9f);
    EXPECT_FLOAT_EQ(m.getEngineValueOffset(0, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(m.getEngineValueOffset(0, -2.0f), 0.0f);
    EXPECT_FLOAT_EQ(m.getValue(0), 80);
}

// The base manager reports no real-valued parameters and hands the host the normalized value, so 5
// of 0 to 10 goes out as 0.5.
TEST(HostValue, BaseSetExchangesNormalizedValues) {
    kr_paramManager m;
    makeSingle(m, kParamLinear, 0, 10, 5);
    EXPECT_FALSE(m.isRealValued(0));
    EXPECT_FLOAT_EQ(m.getHostValue(0), 0.5f);
}

// Values beyond 0 to 1, huge magnitudes and NaN are fed in. The log value must stay within 20 to
// 20000, with a small float margin. Rate, once synced, must read a note index from 0 to 18 and an
// engine value no slower than 0.125.
TEST(HostInput, OutOfRangeNormalizedValuesAreSafe) {
    kr_paramManager m;
    m.addParameter(0, "Rate", "Rate", "Hz", 0.01f, 20, 1, kParamHzOrNote);
    m.addParameter(1, "Freq", "Freq", "Hz", 20, 20000, 1000, kParamLogarithmic);
    for (float n : {1.5f, -0.5f, 1e30f, -1e30f, std::nanf("")}) {
        m.setNormalized(0, n);
        m.setNormalized(1, n);
        EXPECT_GE(m.getValue(1), 20.0f) << n;
        EXPECT_LE(m.getValue(1), 20000.0f * 1.0001f) << n;
        // Sync is switched on after the out-of-range normalized value is stored, so the synced
        // reading derives from that stored value; it is switched off again for the next round.
        m.setSync(0, true);
        EXPECT_GE(m.getValue(0), 0.0f) << n;
        EXPECT_LE(m.getValue(0), 18.0f) << n;
        EXPECT_GE(m.getEngineValue(0), 0.125f) << n;
        m.setSync(0, false);
    }
}

}  // namespace
