// kr_paramManager texts: names, labels, value formats, buffer limits and parsing.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstring>
#include <string>

#include "params/kr_param_manager.h"
#include "params/note_values.h"

namespace {

struct FormatCase {
    const char* what;
    int32_t type;
    float min, max;
    bool synced;
    float value;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.what; }

class FormatValue : public ::testing::TestWithParam<FormatCase> {};

// Registers one parameter at index 0 with the case's range and type and a default of min. It
// applies the case's sync mode and formats the case value with len 16 into a 32-byte buffer.
// EXPECT_STREQ then compares the whole string, so stray characters before the terminator would
// fail the case.
TEST_P(FormatValue, ByType) {
    const FormatCase& c = GetParam();
    kr_paramManager m;
    m.addParameter(0, "Name", "Name", "", c.min, c.max, c.min, c.type);
    m.setSync(0, c.synced);
    char buf[32];
    // Prefilling with 'x' makes a missing or misplaced terminator show up as trailing x's in the
    // compared text, not as a silent pass.
    std::memset(buf, 'x', sizeof buf);
    m.formatValue(0, buf, c.value, 16);
    EXPECT_STREQ(buf, c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, FormatValue,
    ::testing::Values(FormatCase{"switch at 0.5", 1, 0, 1, false, 0.5f, "Off"},
                      FormatCase{"switch above 0.5", 1, 0, 1, false, 0.51f, "On"},
                      FormatCase{"integer", 6, -99, 99, false, 5.9f, "   5"},
                      FormatCase{"integer negative", 6, -99, 99, false, -42, " -42"},
                      FormatCase{"magnitude below 1", 3, 0, 1000, false, 0.5f, "0.500"},
                      FormatCase{"magnitude below 10", 3, 0, 1000, false, 5, "5.00"},
                      FormatCase{"magnitude below 100", 3, 0, 1000, false, 50, "50.0"},
                      FormatCase{"magnitude from 100", 3, 0, 1000, false, 500, " 500"},
                      FormatCase{"magnitude negative", 3, -10, 10, false, -2, "-2.000"},
                      FormatCase{"log uses magnitude", 4, 20, 20000, false, 632.456f, " 632"},
                      FormatCase{"note value", 7, 0, 18, false, 10, "1/4. "},
                      FormatCase{"note value 1", 7, 0, 18, false, 1, "1/16T"},
                      FormatCase{"note value 18 repeats 17", 7, 0, 18, false, 18, "2/1  "},
                      FormatCase{"msec free", 8, 1, 1000, false, 250.4f, " 250"},
                      FormatCase{"msec synced", 8, 1, 1000, true, 3, "1/8 T"},
                      FormatCase{"hertz free", 9, 0.01f, 20, false, 0.447f, "0.447"},
                      FormatCase{"hertz free above 10", 9, 0.01f, 20, false, 12.5f, "12.5"},
                      FormatCase{"hertz synced index 0", 9, 0.01f, 20, true, 0, "1/32 "},
                      FormatCase{"hertz synced index 1", 9, 0.01f, 20, true, 1, "1/16T"},
                      FormatCase{"hertz synced index 9", 9, 0.01f, 20, true, 9, "1/2 T"},
                      FormatCase{"held msec free", 10, 0, 1000, false, 0.25f, " 250"},
                      FormatCase{"held msec synced", 10, 0, 1000, true, 0.5f, "1/2 T"},
                      FormatCase{"held hertz synced", 11, 0.01f, 20, true, 1.0f, "1/32 "},
                      FormatCase{"held hertz free shows hertz", 11, 0.01f, 20, false, 1.0f, "20.0"},
                      FormatCase{"midi note 61", 12, 0, 127, false, 61, "C#3"},
                      FormatCase{"midi note 60", 12, 0, 127, false, 60, "C3"},
                      FormatCase{"midi note 0", 12, 0, 127, false, 0, "C-2"},
                      FormatCase{"midi note 127", 12, 0, 127, false, 127, "G8"},
                      FormatCase{"linear", 0, 0, 100, false, 12.6f, "  13"},
                      FormatCase{"percent", 2, 0, 100, false, 50, "  50"},
                      FormatCase{"decibel curve", 5, -60, 0, false, -6, "  -6"}));

// For len 1 to 9, a nine-digit magnitude always yields exactly len-1 characters. Len 1 gives the
// empty string, so the value's text must be at least eight characters long.
TEST(FormatValue, DeliversAtMostLenMinusOneCharacters) {
    kr_paramManager m;
    m.addParameter(0, "Big", "Big", "", 0, 1e9f, 0, kParamMagnitude);
    for (int32_t len = 1; len <= 9; ++len) {
        char buf[16];
        std::memset(buf, 'x', sizeof buf);
        m.formatValue(0, buf, 123456789.0f, len);
        EXPECT_EQ(std::strlen(buf), static_cast<size_t>(len - 1)) << len;
        // Every byte from buf[len] onward must still be 'x', so formatValue writes nothing past
        // the length it was given.
        for (size_t i = static_cast<size_t>(len); i < sizeof buf; ++i) EXPECT_EQ(buf[i], 'x') << len;
    }
}

// Huge, infinite, NaN and below-range values, formatted with len 8 for integer, midi note and
// linear types, must all stay within seven characters plus the terminator.
TEST(FormatValue, ExtremeValuesStayInTheBuffer) {
    kr_paramManager m;
    m.addParameter(0, "I", "I", "", 0, 1, 0, kParamInteger);
    m.addParameter(1, "N", "N", "", 0, 127, 0, kParamMidiNote);
    m.addParameter(2, "L", "L", "", 0, 1, 0, kParamLinear);
    for (float v : {1e30f, -1e30f, std::nanf(""), INFINITY, -3.0f}) {
        for (int32_t i = 0; i < 3; ++i) {
            char buf[9];
            std::memset(buf, 'x', sizeof buf);
            m.formatValue(i, buf, v, 8);
            EXPECT_LE(std::strlen(buf), 7u);
        }
    }
}

// formatNormalized converts through the parameter's range and formats with length eight. 1.0 on
// -99..99 becomes 99, shown as "  99", and it fits the 8-byte buffer.
TEST(FormatNormalized, UsesTheConversionAndLengthEight) {
    kr_paramManager m;
    m.addParameter(0, "P", "P", "", -99, 99, 0, kParamInteger);
    char buf[8];
    m.formatNormalized(0, buf, 1.0f);
    EXPECT_STREQ(buf, "  99");
}

// The default 25 on 0..100 is 0.25 normalized, printed with six decimals as "0.250000". That is
// eight characters, so the buffer needs nine bytes.
TEST(NormalizedText, IsPercentFCutToEightCharacters) {
    kr_paramManager m;
    m.addParameter(0, "P", "P", "", 0, 100, 25, kParamLinear);
    char buf[9];
    m.getNormalizedText(0, buf);
    EXPECT_STREQ(buf, "0.250000");
    m.setValue(0, 100);
    m.getNormalizedText(0, buf);
    EXPECT_STREQ(buf, "1.000000");
}

// Unlike formatValue, the name fills up to len characters. Len 8 or less uses the short name cut
// to len ("Thrs" at 4). A longer len uses the long name cut to len ("Trig Thre" at 9). Index 7 is
// unregistered and gives the empty string.
TEST(NameText, ShortNameUpToEightCharactersElseLongName) {
    kr_paramManager m;
    m.addParameter(0, "Trig Threshold", "Thrshold", "dB", -40, 0, -40, kParamLinear);
    char buf[32];
    m.getNameText(0, buf, 8);
    EXPECT_STREQ(buf, "Thrshold");
    m.getNameText(0, buf, 9);
    EXPECT_STREQ(buf, "Trig Thre");
    m.getNameText(0, buf, 30);
    EXPECT_STREQ(buf, "Trig Threshold");
    m.getNameText(0, buf, 4);
    EXPECT_STREQ(buf, "Thrs");
    m.getNameText(7, buf, 8);
    EXPECT_STREQ(buf, "");
}

struct LabelCase {
    const char* what;
    int32_t type;
    bool synced;
    int32_t len;
    const char* label;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.what; }

class Label : public ::testing::TestWithParam<LabelCase> {};

// Each case registers the label "unit" on range 1..10, so any other label seen comes from the type
// and the sync mode.
TEST_P(Label, ByTypeAndMode) {
    const LabelCase& c = GetParam();
    kr_paramManager m;
    m.addParameter(0, "Name", "Name", "unit", 1, 10, 1, c.type);
    m.setSync(0, c.synced);
    char buf[16];
    m.getLabel(0, buf, c.len);
    EXPECT_STREQ(buf, c.label) << c.what;
}

// Time types show "msec", cut to "ms" at len 4 and "m" at len 1. Hertz types show "Hz". Synced
// time and hertz show nothing. Other types show the registered label cut to len characters.
INSTANTIATE_TEST_SUITE_P(AllTypes, Label,
                         ::testing::Values(LabelCase{"msec free", 8, false, 8, "msec"},
                                           LabelCase{"msec free, short buffer", 8, false, 4, "ms"},
                                           LabelCase{"msec synced", 8, true, 8, ""},
                                           LabelCase{"held msec free", 10, false, 8, "msec"},
                                           LabelCase{"held msec synced", 10, true, 8, ""},
                                           LabelCase{"hertz free", 9, false, 8, "Hz"},
                                           LabelCase{"hertz synced", 9, true, 8, ""},
                                           LabelCase{"held hertz free", 11, false, 8, "Hz"},
                                           LabelCase{"registered label", 0, false, 8, "unit"},
                                           LabelCase{"registered label cut", 6, false, 2, "un"},
                                           LabelCase{"msec cut to one", 8, false, 1, "m"}));

// The compact display strips spaces from the formatted text. Note value 10, "1/4. ", becomes
// "1/4.", and integer 7, "   7", becomes "7".
TEST(DisplayCompact, DropsSpaces) {
    kr_paramManager m;
    m.addParameter(0, "Len", "Len", "", 0, 18, 10, kParamNoteValue);
    m.addParameter(1, "Int", "Int", "", 0, 100, 7, kParamInteger);
    char buf[16];
    m.getDisplayCompact(0, buf, 8);
    EXPECT_STREQ(buf, "1/4.");
    m.getDisplayCompact(1, buf, 8);
    EXPECT_STREQ(buf, "7");
    std::strcpy(buf, "junk");
    // Even with len 0 a terminator is written, replacing "junk" with the empty string.
    m.getDisplayCompact(1, buf, 0);
    EXPECT_STREQ(buf, "");
}

TEST(FormatMsec, MillisecondsOrSeconds) {
    kr_paramManager m;
    char buf[16];
    m.formatMsec(buf, 999, 8);
    EXPECT_STREQ(buf, "999");
    m.formatMsec(buf, 1500, 8);
    EXPECT_STREQ(buf, "1.500");
    m.formatMsec(buf, 12.4f, 8);
    EXPECT_STREQ(buf, " 12");
    m.formatMsec(buf, 123456, 4);
    EXPECT_STREQ(buf, "123.");
}

TEST(ValueStrings, IntegersListTheirRangeOthersAreLeftAlone) {
    kr_paramManager m;
    m.addParameter(0, "Int", "Int", "", 1, 4, 1, kParamInteger);
    m.addParameter(1, "Lin", "Lin", "", 1, 4, 1, kParamLinear);
    std::vector<std::string> list{"old"};
    m.getValueStrings(0, list);
    EXPECT_EQ(list, (std::vector<std::string>{"1", "2", "3", "4"}));
    list = {"old"};
    m.getValueStrings(1, list);
    EXPECT_EQ(list, (std::vector<std::string>{"old"}));
}

struct NoteParseCase {
    const char* text;
    bool ok;
    int32_t index;
};

void PrintTo(const NoteParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseNoteValue : public ::testing::TestWithParam<NoteParseCase> {};

// out starts at -7 so the test can see that a failed parse leaves it untouched.
TEST_P(ParseNoteValue, NamesToIndices) {
    const NoteParseCase& c = GetParam();
    kr_paramManager m;
    int32_t out = -7;
    EXPECT_EQ(m.parseNoteValue(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.index : -7) << c.text;
}

// One leading space and spaces inside a name are accepted, while four leading spaces and trailing
// text are rejected. "2/1" maps to 17, "2/1 T" to 15, and "1/64" and the empty string are unknown.
INSTANTIATE_TEST_SUITE_P(Names, ParseNoteValue,
                         ::testing::Values(NoteParseCase{"1/4.", true, 10}, NoteParseCase{" 1/4 . ", true, 10},
                                           NoteParseCase{"2/1", true, 17}, NoteParseCase{"1/32", true, 0},
                                           NoteParseCase{"1/16T", true, 1}, NoteParseCase{"1/16 T", true, 1},
                                           NoteParseCase{"2/1 T", true, 15}, NoteParseCase{"1/64", false, 0},
                                           NoteParseCase{"", false, 0}, NoteParseCase{"1/4.xyz", false, 0},
                                           NoteParseCase{"    1/4.", false, 0}));

// Each display name must parse back to its own index. Index 18 is the exception: it shares 17's
// name, so it resolves to 17. A null text fails and leaves out unchanged.
TEST(ParseNoteValue, EveryDisplayNameReadsBack) {
    kr_paramManager m;
    for (int32_t i = 0; i < note_values::kNumNoteValues; ++i) {
        int32_t out = -1;
        ASSERT_TRUE(m.parseNoteValue(note_values::kDisplayNames[i], out)) << i;
        EXPECT_EQ(out, i == 18 ? 17 : i);  // 18 repeats 17's name
    }
    int32_t out = 3;
    EXPECT_FALSE(m.parseNoteValue(nullptr, out));
    EXPECT_EQ(out, 3);
}

// before is the value in out ahead of the call, and out is the value expected afterwards, whether
// the parse succeeds or fails.
struct ParseCase {
    const char* what;
    int32_t type;
    float min, max;
    bool synced;
    const char* text;
    float before;
    bool ok;
    float out;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.what; }

class ParseValue : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseValue, ReadsOrKeepsTheValueLimited) {
    const ParseCase& c = GetParam();
    kr_paramManager m;
    m.addParameter(0, "Name", "Name", "", c.min, c.max, c.min, c.type);
    m.setSync(0, c.synced);
    float out = c.before;
    EXPECT_EQ(m.parseValue(0, c.text, out), c.ok) << c.what;
    EXPECT_FLOAT_EQ(out, c.out) << c.what;
}

// The result is limited to the range even on failure: "abc" with 300 before gives 100 and false.
// Trailing text after a number is ignored, so "12 dB" reads 12. A switch never parses and only
// limits (4 becomes 1). Synced time and hertz parameters read note names as indices: "1/2." gives
// 13. Only ten characters of a long number are read, so "123456789012" becomes 1234567890.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, ParseValue,
    ::testing::Values(ParseCase{"number", 0, 0, 100, false, "42.5", 0, true, 42.5f},
                      ParseCase{"above the range", 0, 0, 100, false, "150", 0, true, 100},
                      ParseCase{"below the range", 0, 0, 100, false, "-5", 50, true, 0},
                      ParseCase{"leading spaces", 0, 0, 100, false, "  7", 0, true, 7},
                      ParseCase{"trailing text is ignored", 0, 0, 100, false, "12 dB", 0, true, 12},
                      ParseCase{"text fails, value kept", 0, 0, 100, false, "abc", 30, false, 30},
                      ParseCase{"empty fails", 0, 0, 100, false, "", 30, false, 30},
                      ParseCase{"failure still limits", 0, 0, 100, false, "abc", 300, false, 100},
                      ParseCase{"nan is refused", 0, 0, 100, false, "nan", 30, false, 30},
                      ParseCase{"switch never reads", 1, 0, 1, false, "1", 0.3f, false, 0.3f},
                      ParseCase{"switch limits", 1, 0, 1, false, "1", 4, false, 1},
                      ParseCase{"integer", 6, -99, 99, false, "-12", 0, true, -12},
                      ParseCase{"note value", 7, 0, 18, false, "1/4.", 0, true, 10},
                      ParseCase{"note value unknown", 7, 0, 18, false, "1/64", 5, false, 5},
                      ParseCase{"msec free", 8, 1, 1000, false, "250", 1, true, 250},
                      ParseCase{"msec synced reads notes", 8, 1, 1000, true, "1/32", 5, true, 0},
                      ParseCase{"msec synced note range", 8, 1, 1000, true, "2/1", 5, true, 17},
                      ParseCase{"hertz free", 9, 0.01f, 20, false, "5", 1, true, 5},
                      ParseCase{"hertz synced is the index", 9, 0.01f, 20, true, "1/2.", 1, true, 13},
                      ParseCase{"long number, ten characters", 0, 0, 1e12f, false, "123456789012", 0, true,
                                1234567890.0f}));

// Each padded integer text from formatValue, such as " -42", must parse back to exactly the value
// it came from.
TEST(ParseValue, RoundTripsTheIntegerTexts) {
    kr_paramManager m;
    m.addParameter(0, "Int", "Int", "", -99, 99, 0, kParamInteger);
    for (int v = -99; v <= 99; ++v) {
        char buf[9];
        m.formatValue(0, buf, static_cast<float>(v), 8);
        float out = 0;
        ASSERT_TRUE(m.parseValue(0, buf, out)) << buf;
        EXPECT_EQ(out, static_cast<float>(v));
    }
}

// Indices 0..17 round-trip. Index 18 is left out because its text is the same as 17's and reads
// back as 17.
TEST(ParseValue, RoundTripsSyncedNoteTexts) {
    kr_paramManager m;
    m.addParameter(0, "Rate", "Rate", "Hz", 0.01f, 20, 1, kParamHzOrNote);
    m.setSync(0, true);
    for (int v = 0; v < 18; ++v) {
        char buf[9];
        m.formatValue(0, buf, static_cast<float>(v), 8);
        float out = -1;
        ASSERT_TRUE(m.parseValue(0, buf, out)) << buf;
        EXPECT_EQ(out, static_cast<float>(v)) << buf;
    }
}

}  // namespace
