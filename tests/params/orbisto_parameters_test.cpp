// The effect's parameter set: table consistency, defaults, and the display text and
// label of each parameter across its range, including the factory program values.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstring>
#include <string>

#include "params/orbisto_parameter_manager.h"

namespace {

using P = OrbistoParameterManager;

// Prefilling the buffer with 'x' makes any byte the call leaves untouched show up in the returned
// string. An exact expected text therefore also pins down where the terminator was written. The
// default length of 8 matches the eight characters the later tests treat as the host's limit.
std::string display(const P& m, int32_t index, int32_t len = 8) {
    char buf[64];
    std::memset(buf, 'x', sizeof buf);
    m.getDisplay(index, buf, len);
    return buf;
}

// Uses the same prefill scheme as display, but for the unit label; parameters without a unit are
// expected to yield an empty string.
std::string label(const P& m, int32_t index, int32_t len = 8) {
    char buf[64];
    std::memset(buf, 'x', sizeof buf);
    m.getLabel(index, buf, len);
    return buf;
}

// Walks every row of the static table and checks it against an instance: min strictly below max, a
// default inside the range, a short name of at most eight characters, a type inside the enum, and
// getType agreeing with the table.
TEST(OrbistoParameterTable, IsConsistent) {
    P m;
    EXPECT_EQ(m.getNumParameters(), P::kNumParameters);
    for (int32_t i = 0; i < P::kNumParameters; ++i) {
        const P::Definition& d = P::kDefinitions[i];
        EXPECT_LT(d.min, d.max) << i;
        EXPECT_GE(d.defaultValue, d.min) << i;
        EXPECT_LE(d.defaultValue, d.max) << i;
        EXPECT_LE(std::strlen(d.shortName), 8u) << i;
        EXPECT_GE(d.type, 0) << i;
        EXPECT_LT(d.type, kNumParamTypes) << i;
        EXPECT_EQ(m.getType(i), d.type) << i;
        int32_t choices = 0;
        // A parameter backed by a name list must be an integer parameter whose range holds exactly
        // one name per step. The eleven Shape names listed further down, for instance, require max
        // - min to be 10.
        if (P::choiceNames(i, &choices)) {
            EXPECT_EQ(d.type, kParamInteger) << i;
            EXPECT_EQ(choices, static_cast<int32_t>(d.max - d.min) + 1) << i;
        }
    }
}

// Holds one expected default per parameter: the short name from getNameText, the long name from
// getName, the default as a normalized value, and the display text and label that default
// produces.
struct DefaultCase {
    int32_t index;
    const char* name;
    const char* longName;
    float normalized;
    const char* display;
    const char* label;
};

// Lets gtest print a failing case by its short name instead of a byte dump.
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.name; }

class OrbistoDefaults : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(OrbistoDefaults, NameValueDisplayAndLabel) {
    const DefaultCase& c = GetParam();
    // A freshly constructed manager, so every reading is the table default.
    P m;
    char name[64];
    m.getNameText(c.index, name, 8);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(m.getName(c.index), c.longName);
    EXPECT_NEAR(m.getNormalized(c.index), c.normalized, 1e-6f) << c.name;
    EXPECT_EQ(display(m, c.index), c.display) << c.name;
    EXPECT_EQ(label(m, c.index), c.label) << c.name;
}

// Rate's 0.6058716 is ln(100)/ln(2000), which on the free 0.01 to 20 Hz logarithmic scale gives
// 0.01 × 100 = 1 Hz, shown as "01.00". Choice names are cut to eight characters ("equal po"). Trig
// Count is right-aligned in four places ("   1"). Trig Time's default of normalized 1 reads "INF"
// rather than a duration.
INSTANTIATE_TEST_SUITE_P(
    AllSixteen, OrbistoDefaults,
    ::testing::Values(DefaultCase{0, "Rate", "Rate", 0.6058716f, "01.00", ""},
                      DefaultCase{1, "Sync", "Tempo Sync", 0, "Off", ""},
                      DefaultCase{2, "Depth", "Depth", 0.5f, "050", "%"},
                      DefaultCase{3, "StartPhs", "Start Phase", 0, "000", "Deg"},
                      DefaultCase{4, "PhaseOff", "Phase Offset", 0.5f, "180", "Deg"},
                      DefaultCase{5, "Bias", "Bias", 0.5f, "CTR", ""},
                      DefaultCase{6, "Shape", "Shape", 0, "sine", ""},
                      DefaultCase{7, "Pan Law", "Pan Law", 0, "equal po", ""},
                      DefaultCase{8, "Source", "Trig Source", 0, "free", ""},
                      DefaultCase{9, "Thrshold", "Trig Threshold", 0, "-40.0", "dB"},
                      DefaultCase{10, "TrigTime", "Trig Time", 1, "INF", ""},
                      DefaultCase{11, "TrigAttk", "Trig Attack", 0, "001", "ms"},
                      DefaultCase{12, "TrigDecy", "Trig Decay", 1, "10.0", "s"},
                      DefaultCase{13, "TrigCont", "Trig Count", 0, "   1", ""},
                      DefaultCase{14, "TrigInvt", "Trig Invert", 0, "Off", ""},
                      DefaultCase{15, "SumInput", "Sum Inputs", 0, "Off", ""}));

// A value set either as normalized (the host's view) or in real units.
struct DisplayCase {
    int32_t index;
    // Applies to Rate only, whatever index the case tests.
    bool synced;
    // True feeds amount through setNormalized (0 to 1); false feeds it through setValue in the
    // parameter's own units.
    bool normalized;
    float amount;
    const char* display;
    const char* label;
};

// Prints the index, the sync state and how the amount is given, so a failure names the exact
// input.
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << "index " << c.index << (c.synced ? " synced" : "") << (c.normalized ? " normalized " : " value ") << c.amount; }

class OrbistoDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(OrbistoDisplay, TextAndLabel) {
    const DisplayCase& c = GetParam();
    P m;
    // Sync is set before the value so that a Rate amount is interpreted in the note-value unit
    // rather than in Hz.
    m.setSync(P::kRate, c.synced);
    if (c.normalized) m.setNormalized(c.index, c.amount);
    else m.setValue(c.index, c.amount);
    // Expected texts include their padding; synced Rate texts, for example, are five characters
    // wide ("1/2  ").
    EXPECT_EQ(display(m, c.index), c.display) << c.index << " at " << c.amount;
    EXPECT_EQ(label(m, c.index), c.label) << c.index << " at " << c.amount;
}

// Free Rate at 12.345 Hz rounds to "12.35", and Depth 49.5 rounds to "050". Bias shows L or R plus
// two digits, and "CTR" at zero. Shape steps every 0.1, Pan Law every third and Trig Source every
// quarter. Threshold's 0.875 is -40 + 0.875 × 40 = -5 dB. Trig Time shows milliseconds below 1000
// and two decimals in seconds up to 9.99, where 1005 rounds to "1.01". It shows one decimal from
// 10 s and "INF" at 20100. Trig Count 0.19 gives 1 + 0.19 × 15 = 3.85, shown as "   4".
INSTANTIATE_TEST_SUITE_P(
    AcrossRanges, OrbistoDisplay,
    ::testing::Values(
        // Rate, synced: rounded to the nearest note value.
        DisplayCase{0, true, true, 1.0f, "1/32 ", ""}, DisplayCase{0, true, true, 0.0f, "2/1  ", ""},
        DisplayCase{0, true, true, 0.5f, "1/4. ", ""}, DisplayCase{0, true, true, 0.42105263f, "1/2  ", ""},
        DisplayCase{0, true, true, 0.97f, "1/16T", ""},
        // Rate, free.
        DisplayCase{0, false, true, 0.0f, "00.01", ""}, DisplayCase{0, false, true, 1.0f, "20.00", ""},
        DisplayCase{0, false, false, 1.0f, "01.00", ""}, DisplayCase{0, false, false, 12.345f, "12.35", ""},
        DisplayCase{1, false, true, 0.0f, "Off", ""}, DisplayCase{1, false, true, 1.0f, "On", ""},
        DisplayCase{2, false, false, 0, "000", "%"}, DisplayCase{2, false, false, 100, "100", "%"},
        DisplayCase{2, false, true, 0.333f, "033", "%"}, DisplayCase{2, false, false, 49.5f, "050", "%"},
        DisplayCase{3, false, false, 0, "000", "Deg"}, DisplayCase{3, false, false, 360, "360", "Deg"},
        DisplayCase{3, false, true, 0.5f, "180", "Deg"}, DisplayCase{4, false, false, 90, "090", "Deg"},
        DisplayCase{5, false, false, -99, "L99", ""}, DisplayCase{5, false, false, -5, "L05", ""},
        DisplayCase{5, false, false, 0, "CTR", ""}, DisplayCase{5, false, false, 5, "R05", ""},
        DisplayCase{5, false, false, 99, "R99", ""}, DisplayCase{5, false, true, 0.5f, "CTR", ""},
        DisplayCase{5, false, true, 0.0f, "L99", ""}, DisplayCase{5, false, true, 1.0f, "R99", ""},
        DisplayCase{6, false, true, 0.0f, "sine", ""}, DisplayCase{6, false, true, 0.1f, "duo sine", ""},
        DisplayCase{6, false, true, 0.2f, "tri sine", ""}, DisplayCase{6, false, true, 0.3f, "triangle", ""},
        DisplayCase{6, false, true, 0.4f, "steps", ""}, DisplayCase{6, false, true, 0.5f, "ramp ->", ""},
        DisplayCase{6, false, true, 0.6f, "ramp <-", ""}, DisplayCase{6, false, true, 0.7f, "wide squ", ""},
        DisplayCase{6, false, true, 0.8f, "square", ""}, DisplayCase{6, false, true, 0.9f, "diverge", ""},
        DisplayCase{6, false, true, 1.0f, "converge", ""},
        DisplayCase{7, false, true, 0.0f, "equal po", ""}, DisplayCase{7, false, true, 0.33333334f, "m500", ""},
        DisplayCase{7, false, true, 0.6666667f, "equal di", ""}, DisplayCase{7, false, true, 1.0f, "linear", ""},
        DisplayCase{8, false, true, 0.0f, "free", ""}, DisplayCase{8, false, true, 0.25f, "audio", ""},
        DisplayCase{8, false, true, 0.5f, "note tri", ""}, DisplayCase{8, false, true, 0.75f, "note pos", ""},
        DisplayCase{8, false, true, 1.0f, "pan cc", ""},
        DisplayCase{9, false, false, -40, "-40.0", "dB"}, DisplayCase{9, false, false, -9.5f, "-09.5", "dB"},
        DisplayCase{9, false, false, 0, "+00.0", "dB"}, DisplayCase{9, false, true, 0.875f, "-05.0", "dB"},
        DisplayCase{10, false, false, 20100, "INF", ""}, DisplayCase{10, false, false, 1000, "1.00", "s"},
        DisplayCase{10, false, false, 999, "999", "ms"}, DisplayCase{10, false, false, 2, "002", "ms"},
        DisplayCase{10, false, false, 1005, "1.01", "s"}, DisplayCase{10, false, false, 1500, "1.50", "s"},
        DisplayCase{10, false, false, 9990, "9.99", "s"}, DisplayCase{10, false, false, 10000, "10.0", "s"},
        DisplayCase{10, false, false, 20000, "20.0", "s"}, DisplayCase{10, false, true, 0.0f, "002", "ms"},
        DisplayCase{11, false, false, 1, "001", "ms"}, DisplayCase{11, false, false, 10, "010", "ms"},
        DisplayCase{11, false, false, 10000, "10.0", "s"}, DisplayCase{11, false, false, 1000, "1.00", "s"},
        DisplayCase{12, false, false, 100, "100", "ms"}, DisplayCase{12, false, false, 10000, "10.0", "s"},
        DisplayCase{12, false, false, 5555, "5.55", "s"},
        DisplayCase{13, false, false, 1, "   1", ""}, DisplayCase{13, false, false, 16, "  16", ""},
        DisplayCase{13, false, true, 0.19f, "   4", ""},
        DisplayCase{14, false, true, 1.0f, "On", ""}, DisplayCase{15, false, true, 1.0f, "On", ""},
        DisplayCase{15, false, true, 0.0f, "Off", ""}));

// For every buffer length from 0 to 8, no parameter's display, label or short name may run past
// the given length, so a length of 0 must leave an empty string.
TEST(OrbistoDisplay, RespectsTheBufferLength) {
    P m;
    // -9.5 dB gives a five-character text, "-09.5", long enough to be cut by the shorter lengths.
    m.setValue(P::kTrigThreshold, -9.5f);
    for (int32_t len = 0; len <= 8; ++len) {
        for (int32_t i = 0; i < P::kNumParameters; ++i) {
            char buf[32];
            std::memset(buf, 'x', sizeof buf);
            m.getDisplay(i, buf, len);
            EXPECT_LE(std::strlen(buf), static_cast<size_t>(len)) << i;
            std::memset(buf, 'x', sizeof buf);
            m.getLabel(i, buf, len);
            EXPECT_LE(std::strlen(buf), static_cast<size_t>(len)) << i;
            std::memset(buf, 'x', sizeof buf);
            m.getNameText(i, buf, len);
            EXPECT_LE(std::strlen(buf), static_cast<size_t>(len)) << i;
        }
    }
    // The length counts visible characters, not the terminator: length 3 yields the three
    // characters "-09", so the caller's buffer must hold length + 1 bytes.
    EXPECT_EQ(display(m, P::kTrigThreshold, 3), "-09");
    // A length beyond the 30-byte work buffer is cut, not overrun.
    EXPECT_EQ(display(m, P::kTrigThreshold, 60), "-09.5");
}

// Even for values outside the list, the display stays on it: 42 shows the last Shape name and -3
// the first Pan Law name.
TEST(OrbistoDisplay, OutOfRangeChoicesStayInTheirLists) {
    P m;
    m.setValue(P::kShape, 42);
    EXPECT_EQ(display(m, P::kShape), "converge");
    m.setValue(P::kPanLaw, -3);
    EXPECT_EQ(display(m, P::kPanLaw), "equal po");
}

TEST(OrbistoRate, SyncedValueIsRoundedAndLimited) {
    P m;
    m.setSync(P::kRate, true);
    const struct {
        float normalized;
        float index;
    } cases[] = {{1.0f, 0}, {0.0f, 18}, {0.5f, 10}, {0.42105263f, 11}, {0.02f, 18}, {0.99f, 0}};
    for (const auto& c : cases) {
        m.setNormalized(P::kRate, c.normalized);
        EXPECT_EQ(m.getValue(P::kRate), c.index) << c.normalized;
    }
    m.setNormalized(P::kRate, 1.0f);
    EXPECT_FLOAT_EQ(m.getEngineValue(P::kRate), 8.0f);  // 1/32: eight cycles per beat
    m.setNormalized(P::kRate, 0.0f);
    // 2/1, the slowest note value, runs an eighth of a cycle per beat.
    EXPECT_FLOAT_EQ(m.getEngineValue(P::kRate), 0.125f);
}

// Free Rate is logarithmic between 0.01 and 20 Hz. Normalized 0.5 lands on the geometric mean,
// sqrt(0.01 × 20) ≈ 0.447, and the engine takes that Hz value unchanged.
TEST(OrbistoRate, FreeIsLogarithmicHertz) {
    P m;
    m.setNormalized(P::kRate, 0.5f);
    EXPECT_NEAR(m.getValue(P::kRate), 0.447f, 1e-3f);
    EXPECT_NEAR(m.getEngineValue(P::kRate), 0.447f, 1e-3f);
    m.setValue(P::kRate, 20.0f);
    EXPECT_FLOAT_EQ(m.getNormalized(P::kRate), 1.0f);
}

// Threshold's engine value is 10^(dB/20), so -40 dB gives 0.01 and 0 dB gives 1. Depth is passed
// on as a fraction of 100, and Trig Count is limited to 16 even when 40 is set.
TEST(OrbistoEngineValues, ThresholdIsALinearAmplitude) {
    P m;
    m.setValue(P::kTrigThreshold, -40);
    EXPECT_NEAR(m.getEngineValue(P::kTrigThreshold), 0.01f, 1e-7f);
    m.setValue(P::kTrigThreshold, 0);
    EXPECT_FLOAT_EQ(m.getEngineValue(P::kTrigThreshold), 1.0f);
    m.setValue(P::kDepth, 50);
    EXPECT_FLOAT_EQ(m.getEngineValue(P::kDepth), 0.5f);
    m.setValue(P::kTrigCount, 40);
    EXPECT_FLOAT_EQ(m.getEngineValue(P::kTrigCount), 16.0f);
}

// Only the nine parameters with numeric read-outs report real values, and for them getHostValue
// hands out the value in units. Switches, choice lists and Trig Count hand out the normalized
// value. Index 16, one past the table, reports false.
TEST(OrbistoRealValued, ExactlyTheNumericReadOuts) {
    P m;
    const bool expected[P::kNumParameters] = {true,  false, true, true, true,  true,  false, false,
                                              false, true,  true, true, true,  false, false, false};
    for (int32_t i = 0; i < P::kNumParameters; ++i) {
        EXPECT_EQ(m.isRealValued(i), expected[i]) << i;
        EXPECT_EQ(m.getHostValue(i), expected[i] ? m.getValue(i) : m.getNormalized(i)) << i;
    }
    EXPECT_FALSE(m.isRealValued(16));
}

TEST(OrbistoValueStrings, ChoiceNamesForTheMenus) {
    P m;
    // Starts with a stale entry to show that getValueStrings replaces the vector's contents
    // instead of appending to them.
    std::vector<std::string> list{"junk"};
    m.getValueStrings(P::kShape, list);
    // Menus get the full names, while the display cuts them to eight characters ("wide square"
    // against "wide squ").
    EXPECT_EQ(list, (std::vector<std::string>{"sine", "duo sine", "tri sine", "triangle", "steps", "ramp ->",
                                              "ramp <-", "wide square", "square", "diverge", "converge"}));
    m.getValueStrings(P::kPanLaw, list);
    EXPECT_EQ(list, (std::vector<std::string>{"equal power", "m500", "equal dist", "linear"}));
    m.getValueStrings(P::kTrigSource, list);
    EXPECT_EQ(list, (std::vector<std::string>{"free", "audio", "note trig", "note pos", "pan cc"}));
    m.getValueStrings(P::kTrigCount, list);
    // Trig Count has no name list, so the vector comes back empty.
    EXPECT_TRUE(list.empty());
}

// The factory programs' normalized values as the effect applies them.
struct FactoryCase {
    int32_t program;
    // Holds one normalized value per parameter, indexed like kDefinitions.
    float values[16];
    const char* rate;  // the Rate text: a note value when synced
    const char* shape;
    const char* panLaw;
    const char* source;
    // Trig Count's display text, right-aligned in four places.
    const char* count;
};

// Failures name the program number; the bank's numbers are not contiguous.
void PrintTo(const FactoryCase& c, std::ostream* os) { *os << "program " << c.program; }

class OrbistoFactoryPrograms : public ::testing::TestWithParam<FactoryCase> {};

TEST_P(OrbistoFactoryPrograms, DecodeToTheirSettings) {
    const FactoryCase& c = GetParam();
    P m;
    // The effect turns Rate's sync on and off with the Tempo Sync switch.
    m.setSync(P::kRate, c.values[P::kTempoSync] > 0.5f);
    // Every value, Rate included, goes in after sync is decided, so Rate's normalized value is
    // read as a note index when Tempo Sync is on.
    for (int32_t i = 0; i < P::kNumParameters; ++i) m.setNormalized(i, c.values[i]);
    EXPECT_EQ(display(m, P::kRate), c.rate) << c.program;
    EXPECT_EQ(label(m, P::kRate), "") << c.program;
    std::vector<std::string> names;
    m.getValueStrings(P::kShape, names);
    // A choice parameter's value is a whole list index, so getValue cast to size_t picks the name.
    // The full names are compared here, not the eight-character display.
    EXPECT_EQ(names[static_cast<size_t>(m.getValue(P::kShape))], c.shape) << c.program;
    m.getValueStrings(P::kPanLaw, names);
    EXPECT_EQ(names[static_cast<size_t>(m.getValue(P::kPanLaw))], c.panLaw) << c.program;
    m.getValueStrings(P::kTrigSource, names);
    EXPECT_EQ(names[static_cast<size_t>(m.getValue(P::kTrigSource))], c.source) << c.program;
    EXPECT_EQ(display(m, P::kTrigCount), c.count) << c.program;
    // Every text fits the host's eight characters.
    for (int32_t i = 0; i < P::kNumParameters; ++i) {
        EXPECT_LE(display(m, i).size(), 8u) << c.program << " " << i;
        EXPECT_LE(label(m, i).size(), 8u) << c.program << " " << i;
    }
}

// Program 1 is free, and its Rate of 0.7504171 gives 0.01 × 2000^0.7504 ≈ 3 Hz, shown as "03.00".
// Program 10 is synced, and its 0.6058715 gives (1 - 0.6058715) × 19 ≈ 7.49, rounded to note index
// 7, "1/8. ". Program 14's Trig Count of 0.19 gives "   4", as in the display cases.
INSTANTIATE_TEST_SUITE_P(
    Bank, OrbistoFactoryPrograms,
    ::testing::Values(
        FactoryCase{0, {0.42105263f, 1, 1, 0, 0.5f, 0.5f, 0.5f, 0.33333334f, 0, 0.87499976f, 0.049756195f, 0.02490249f, 0.09090909f, 0, 0, 0}, "1/2  ", "ramp ->", "m500", "free", "   1"},
        FactoryCase{1, {0.7504171f, 0, 1, 0, 0.5f, 0.5f, 0, 0.33333334f, 0.25f, 0.975f, 0.012339536f, 0.00490049f, 0, 0, 0, 0}, "03.00", "sine", "m500", "audio", "   1"},
        FactoryCase{2, {0.3941366f, 0, 1, 0, 0.3611111f, 0.5f, 0.3f, 0.6666667f, 0, 0, 1, 0, 1, 0, 0, 0}, "00.20", "triangle", "equal dist", "free", "   1"},
        FactoryCase{3, {0.7368421f, 1, 0.6000001f, 0, 0.027777778f, 0.5000505f, 0.7f, 0.33333334f, 0, 0, 1, 0, 1, 0, 0, 0}, "1/8  ", "wide square", "m500", "free", "   1"},
        FactoryCase{5, {0.57894737f, 1, 0.9f, 0.5f, 0.6111111f, 0.5f, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0}, "1/4  ", "sine", "equal power", "free", "   1"},
        FactoryCase{6, {0.2631579f, 1, 1, 0.25f, 0.25f, 0.5f, 0.9f, 1, 0, 0, 1, 0, 1, 0, 0, 0}, "1/1  ", "diverge", "linear", "free", "   1"},
        FactoryCase{7, {0.8947368f, 1, 0.5f, 0.25f, 0.41666666f, 0.5f, 0, 1, 0, 0.8750001f, 0.049756195f, 0.04990499f, 0.04040404f, 0, 0, 0}, "1/16 ", "sine", "linear", "free", "   1"},
        FactoryCase{10, {0.6058715f, 1, 0.7f, 0.4722222f, 0.25f, 0.5f, 0.8f, 0.33333334f, 0, 0.89999974f, 0.004876107f, 0.00990099f, 0, 0, 0, 0}, "1/8. ", "square", "m500", "free", "   1"},
        FactoryCase{12, {0.42105263f, 1, 1, 0.25f, 0.8888889f, 0.5f, 0.4f, 0.33333334f, 0, 0.95000005f, 0.004876107f, 0.00990099f, 0, 0, 0, 0}, "1/2  ", "steps", "m500", "free", "   1"},
        FactoryCase{14, {0.7368421f, 1, 0.70000005f, 0.25f, 0.5f, 0.5f, 0.8f, 0.33333334f, 0.25f, 0.89999974f, 0.019802965f, 0.03990399f, 0, 0.19f, 0, 0}, "1/8  ", "square", "m500", "audio", "   4"},
        FactoryCase{15, {0.57894737f, 1, 1, 0.5f, 0, 0.37373737f, 0.6f, 0, 0, 0.9000001f, 0.019802965f, 0.00990099f, 0.04040404f, 0, 0, 0}, "1/4  ", "ramp <-", "equal power", "free", "   1"},
        FactoryCase{19, {0.42105263f, 1, 1, 0, 0.5f, 0.5f, 0, 0.33333334f, 0.5f, 0, 0.014827346f, 0, 0.030303031f, 0, 1, 0}, "1/2  ", "sine", "m500", "note trig", "   1"},
        FactoryCase{20, {0.6058715f, 0, 0.5f, 0, 0.5f, 0.5f, 0, 0.33333334f, 0.75f, 0, 1, 0, 1, 0, 0, 0}, "01.00", "sine", "m500", "note pos", "   1"},
        FactoryCase{21, {0.6058715f, 0, 0.5f, 0, 0.5f, 0.5f, 0, 0.6666667f, 1, 0, 1, 0, 1, 0, 0, 0}, "01.00", "sine", "equal dist", "pan cc", "   1"},
        FactoryCase{22, {0.6058715f, 0, 1, 0, 0.5f, 0.5f, 0, 0, 0, 0.9000001f, 0.024778584f, 0.04990499f, 0.04040404f, 0, 0, 0}, "01.00", "sine", "equal power", "free", "   1"}));

// Program 0's numeric read-outs as a host lists them.
TEST(OrbistoFactoryPrograms, FirstProgramTexts) {
    // Repeats program 0 and checks every read-out at once; sync is switched on by hand because its
    // Tempo Sync value is 1.
    P m;
    m.setSync(P::kRate, true);
    const float values[16] = {0.42105263f, 1, 1, 0, 0.5f, 0.5f, 0.5f, 0.33333334f, 0, 0.87499976f, 0.049756195f,
                              0.02490249f, 0.09090909f, 0, 0, 0};
    for (int32_t i = 0; i < P::kNumParameters; ++i) m.setNormalized(i, values[i]);
    // Threshold 0.87499976 gives -40 + 0.875 × 40 = -5 dB. Trig Attack's 0.02490249 lands on 250
    // and stays in milliseconds. Trig Time and Trig Decay land on one second and switch to the
    // seconds format "1.00".
    const char* expected[16][2] = {{"1/2  ", ""}, {"On", ""},      {"100", "%"},     {"000", "Deg"},
                                   {"180", "Deg"}, {"CTR", ""},    {"ramp ->", ""},  {"m500", ""},
                                   {"free", ""},   {"-05.0", "dB"}, {"1.00", "s"},   {"250", "ms"},
                                   {"1.00", "s"},  {"   1", ""},   {"Off", ""},      {"Off", ""}};
    for (int32_t i = 0; i < P::kNumParameters; ++i) {
        EXPECT_EQ(display(m, i), expected[i][0]) << i;
        EXPECT_EQ(label(m, i), expected[i][1]) << i;
    }
}

}  // namespace
