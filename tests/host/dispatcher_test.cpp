// The dispatcher as a host drives it: fixed answers, identity texts,
// capabilities, and bad arguments that must be answered safely.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "tools/vsthost/vst_host.h"

using vsthost::Plugin;

namespace {

// Each test gets a freshly loaded plug-in that has already been opened, so no state carries over
// between tests. A failed load ends the test with the loader's error text.
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        plugin = Plugin::load(ORBISTO_PLUGIN_PATH, &error);
        ASSERT_TRUE(plugin) << error;
        plugin->dispatch(effOpen);
    }
    std::unique_ptr<Plugin> plugin;
};

}  // namespace

TEST_F(Dispatcher, FixedAnswers) {
    const struct {
        int32_t opcode;
        int32_t index;
        // value is the opcode's integer argument. For effSetTotalSampleToProcess the answer echoes
        // it, so 4096 in gives 4096 out.
        intptr_t value;
        intptr_t expected;
    } cases[] = {
        {effIdentify, 0, 0, 0x4E764566},
        {effGetVstVersion, 0, 0, 2400},
        {effGetVendorVersion, 0, 0, 1030},
        {effGetPlugCategory, 0, 0, 0},
        {effCanBeAutomated, 0, 0, 1},
        {effCanBeAutomated, 15, 0, 1},
        {effCanBeAutomated, 16, 0, 1},
        {effCanBeAutomated, 1000, 0, 1},
        {effGetCurrentMidiProgram, 0, 0, -1},
        {effSetTotalSampleToProcess, 0, 4096, 4096},
        {effGetTailSize, 0, 0, 0},
        {effGetChunk, 0, 0, 0},
        {effSetBypass, 0, 1, 0},
        {effGetNumMidiInputChannels, 0, 0, 0},
        {effSetProcessPrecision, 0, 1, 0},
        {effStartProcess, 0, 0, 0},
        {effStopProcess, 0, 0, 0},
        // Opcodes nobody handles answer 0.
        {effGetVu, 0, 0, 0},
        {effEditDraw, 0, 0, 0},
        {effGetNumProgramCategories, 0, 0, 0},
        {effKeysRequired, 0, 0, 0},
        {80, 0, 0, 0},
        {1000, 0, 0, 0},
        {-1, 0, 0, 0},
    };
    // The rows have no names, so the opcode is streamed into the failure message to show which row
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(plugin->dispatch(c.opcode, c.index, c.value), c.expected) << "opcode " << c.opcode;
}

TEST_F(Dispatcher, IdentityTexts) {
    EXPECT_EQ(plugin->effectName(), "Orbisto");
    EXPECT_EQ(plugin->vendorString(), "Quillmoor, Inc.");
    EXPECT_EQ(plugin->productString(), "Orbisto");
    char name[kVstMaxEffectNameLen];
    // Only the return value is checked here. The buffer gets the name length the effect record
    // allows.
    EXPECT_EQ(plugin->dispatch(effGetEffectName, 0, 0, name), 1);
}

TEST_F(Dispatcher, CanDoMatchesWholeTextsOnly) {
    for (const char* yes : {"receiveVstMidiEvent", "plugAsSend", "plugAsChannelInsert", "1in2out",
                            "2in2out"})
        EXPECT_EQ(plugin->canDo(yes), 1) << yes;
    // These texts are near misses of the accepted ones: one character dropped or added, a trailing
    // space, different case, the empty text, or a related capability. Each must answer 0, so
    // matching is exact and whole.
    for (const char* no : {"", "1in2ou", "1in2outs", "1in2out ", "2IN2OUT", "2in1out",
                           "receiveVstMidiEvents", "receiveVstEvents", "sendVstMidiEvent",
                           "bypass", "plugAsSen"})
        EXPECT_EQ(plugin->canDo(no), 0) << no;
}

TEST_F(Dispatcher, ProgramNumbersOutOfRangeAreIgnored) {
    // Program 5 is set first, so a rejected number shows up as the program staying at 5. Number 23
    // is the first one past the 23 programs. The value 1 << 40 truncated to 32 bits would be 0,
    // which is a valid program, so it must also be refused.
    plugin->dispatch(effSetProgram, 0, 5);
    ASSERT_EQ(plugin->dispatch(effGetProgram), 5);
    for (intptr_t bad : {intptr_t{-1}, intptr_t{23}, intptr_t{1000}, intptr_t{1} << 40}) {
        EXPECT_EQ(plugin->dispatch(effSetProgram, 0, bad), 0);
        EXPECT_EQ(plugin->dispatch(effGetProgram), 5) << bad;
    }
}

TEST_F(Dispatcher, MainsChangedResumesOnAnyNonZeroValue) {
    // Requests are counted from this clear, so the counts below come from these three calls only.
    // The value 0 asks for nothing, while 7 and -1 each add one request.
    plugin->clearRequests();
    plugin->dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(plugin->requestCount(audioMasterWantMidi), 0);
    plugin->dispatch(effMainsChanged, 0, 7);
    EXPECT_EQ(plugin->requestCount(audioMasterWantMidi), 1);
    plugin->dispatch(effMainsChanged, 0, -1);
    EXPECT_EQ(plugin->requestCount(audioMasterWantMidi), 2);
}

TEST_F(Dispatcher, NullPointersAreAnsweredWithZero) {
    // Every opcode in this list takes a pointer argument. With a null pointer, each must return 0.
    for (int32_t opcode : {effSetProgramName, effGetProgramName, effGetParamLabel,
                           effGetParamDisplay, effGetParamName, effEditGetRect, effGetChunk,
                           effSetChunk, effProcessEvents, effString2Parameter,
                           effGetProgramNameIndexed, effGetInputProperties,
                           effGetOutputProperties, effProcessVarIo, effGetEffectName,
                           effGetVendorString, effGetProductString, effCanDo,
                           effGetParameterProperties, effGetSpeakerArrangement,
                           effSetSpeakerArrangement, effVendorSpecific})
        EXPECT_EQ(plugin->dispatch(opcode, 0, 0, nullptr), 0) << "opcode " << opcode;
}

// The key opcodes carry the modifiers as a float: whatever value a host sends
// is taken safely (the sanitizer build checks float-to-integer conversions).
TEST_F(Dispatcher, KeyOpcodesTakeAnyModifierValue) {
    // The modifier values cover a byte's edge, negatives, a number far beyond any integer, NaN and
    // infinity. The key values include a negative and a large one. Only the answer's range, 0 or
    // 1, is checked.
    for (int32_t opcode : {effEditKeyDown, effEditKeyUp})
        for (float modifiers : {0.0f, 3.0f, 255.0f, 256.0f, -1.0f, -131356.0f, 1e30f, NAN, INFINITY})
            for (intptr_t key : {intptr_t{0}, intptr_t{65}, intptr_t{-5}, intptr_t{100000}}) {
                // The character goes in as index, the key as value, and the modifiers as the float
                // opt argument.
                const intptr_t handled = plugin->dispatch(opcode, 'a', key, nullptr, modifiers);
                EXPECT_TRUE(handled == 0 || handled == 1) << opcode << " " << modifiers;
            }
}

TEST_F(Dispatcher, TextsForUnknownParametersAreEmptyAndBounded) {
    for (int32_t opcode : {effGetParamLabel, effGetParamDisplay, effGetParamName}) {
        // Index 16 is the first one past the 16 parameters, and INT32_MIN and INT32_MAX are the
        // extremes of the index type.
        for (int32_t index : {-1, 16, 17, 1000, INT32_MIN, INT32_MAX}) {
            char text[64];
            // The buffer is filled with 'x' and has no terminator, so EXPECT_STREQ passes only if
            // the call wrote a zero at text[0] for every unknown index.
            std::memset(text, 'x', sizeof text);
            plugin->dispatch(opcode, index, 0, text);
            EXPECT_STREQ(text, "") << "opcode " << opcode << " index " << index;
        }
    }
}

TEST_F(Dispatcher, SpeakerArrangementAnswersNothing) {
    // Both pointers start non-null, so the test can tell that the call wrote nullptr into them
    // rather than leaving them alone. The input pointer's address travels in value and the
    // output's in ptr.
    void* input = reinterpret_cast<void*>(0x1);
    void* output = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(plugin->dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&input),
                               &output),
              0);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
}

TEST_F(Dispatcher, EventsOfOtherTypesAndEmptyListsAreHarmless) {
    // A zero-initialized VstEvents holds no events. The test passes as long as neither call fails,
    // which SUCCEED records.
    VstEvents none{};
    plugin->dispatch(effProcessEvents, 0, 0, &none);
    // Status 0x90 is a MIDI note-on. It reaches the plug-in through the host wrapper's
    // processEvents rather than as a hand-built event list.
    const vsthost::MidiMessage noteOn{0, 0x90, 60, 100};
    plugin->processEvents(&noteOn, 1);
    SUCCEED();
}
