// orbisto-standalone's pieces without a server: its command line, JACK's
// bar/beat/tick as a VST host's time info, and JACK MIDI as VST MIDI events.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tools/render/transport.h"
#include "tools/standalone/jack_midi.h"
#include "tools/standalone/jack_time_info.h"
#include "tools/standalone/standalone_options.h"

namespace {

using namespace standalone;

// Puts the program name in front as argv[0] and hands parseOptions pointers into the strings of
// this by-value copy, which stay alive until the call returns. argc is passed explicitly, so no
// trailing null pointer is added.
bool parse(std::vector<std::string> args, Options* o, std::string* error) {
    args.insert(args.begin(), "orbisto-standalone");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    return parseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

// Mixes both spellings, a space before the value and '='. It also shows that --connect-in and
// --connect-out take names up to the next option: here one input, then two outputs before
// --program.
TEST(StandaloneOptions, LiveOptionsAreReadAsAUserWritesThem) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--jack", "--mono", "--client-name=Pan 2", "--connect-in", "system:capture_1",
                       "--connect-out", "a:in", "b:in", "--program", "5", "--set", "Depth=75",
                       "--set=Sync=On"},
                      &o, &error))
        << error;
    EXPECT_TRUE(o.jack);
    EXPECT_TRUE(o.live.mono);
    EXPECT_EQ(o.live.clientName, "Pan 2");
    EXPECT_EQ(o.live.connectIn, std::vector<std::string>({"system:capture_1"}));
    EXPECT_EQ(o.live.connectOut, std::vector<std::string>({"a:in", "b:in"}));
    EXPECT_EQ(o.program, "5");
    EXPECT_EQ(o.sets, std::vector<std::string>({"Depth=75", "Sync=On"}));
    // Naming ports leaves automatic connection off. The two do not go together: the bad-options
    // test rejects --auto-connect with --connect-out.
    EXPECT_FALSE(o.live.autoConnect);

    Options plain;
    // Without --jack the live settings keep their defaults, including the client name. A --set
    // value may contain '/' and '.'.
    ASSERT_TRUE(parse({"--set", "Rate=1/8."}, &plain, &error)) << error;
    EXPECT_FALSE(plain.jack);
    EXPECT_EQ(plain.live.clientName, "Orbisto");
}

TEST(StandaloneOptions, BadLiveOptionsSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // There are three families of error. The live options need --jack. A port list needs at least
    // one name, so a list followed straight by another option fails. The count is checked against
    // the client's ports: two each way, or one input with --mono. A client name must be non-empty
    // and free of ':'.
    const Case cases[] = {
        {{"--mono"}, "--mono needs --jack"},
        {{"--connect-in", "system:capture_1"}, "--connect-in needs --jack"},
        {{"--auto-connect"}, "--auto-connect needs --jack"},
        {{"--jack", "--connect-in"}, "needs one or more JACK port names"},
        {{"--jack", "--connect-out", "--mono"}, "needs one or more JACK port names"},
        {{"--jack", "--connect-in", "a:1", "a:2", "a:3"}, "names 3 ports; the client has 2 inputs"},
        {{"--jack", "--mono", "--connect-in", "a:1", "a:2"}, "names 2 ports; the client has 1 input"},
        {{"--jack", "--connect-out", "a:1", "a:2", "a:3"}, "the client has 2 outputs"},
        {{"--jack", "--auto-connect", "--connect-out", "a:1"}, "give one"},
        {{"--jack", "--client-name", "a:b"}, "without ':'"},
        {{"--jack", "--client-name="}, "without ':'"},
        {{"--jack=yes"}, "--jack takes no value"},
        {{"--set", "Depth"}, "--set expects NAME=VALUE"},
        {{"--set", "=5"}, "--set expects NAME=VALUE"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        // Labels each failure with its first and last argument, e.g. "--jack a:3".
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        EXPECT_FALSE(parse(c.args, &o, &error));
        // Only a substring is required, so the message may carry more text around it.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// A JACK position with only the bar/beat/tick bit set and 1920 ticks a beat, at frame 88200 and
// 44100 Hz, which is two seconds in.
jack_position_t bbt(int32_t bar, int32_t beat, int32_t tick, float beatsPerBar, float beatType,
                    double bpm) {
    jack_position_t p{};
    p.frame_rate = 44100;
    p.frame = 88200;
    p.usecs = 5;
    p.valid = JackPositionBBT;
    p.bar = bar;
    p.beat = beat;
    p.tick = tick;
    p.ticks_per_beat = 1920.0;
    p.beats_per_bar = beatsPerBar;
    p.beat_type = beatType;
    p.beats_per_minute = bpm;
    return p;
}

TEST(JackTimeInfo, BarBeatTickBecomeQuarterNotesAndTempo) {
    struct Case {
        const char* what;
        jack_position_t position;
        bool rolling;
        double ppq, tempo, barStart;
        int32_t numerator, denominator;
    };
    // With JackTickDouble set, tick_double is used instead of the integer tick: 100.5/1920 of an
    // eighth into bar 1.
    jack_position_t fine = bbt(1, 1, 100, 7.0f, 8.0f, 140.0);
    fine.valid = static_cast<jack_position_bits_t>(fine.valid | JackTickDouble);
    fine.tick_double = 100.5;
    jack_position_t late = bbt(2, 1, 0, 4.0f, 4.0f, 120.0);
    late.valid = static_cast<jack_position_bits_t>(late.valid | JackBBTFrameOffset);
    late.bbt_offset = 441;  // 10 ms before the cycle: 0.02 quarter notes at 120
    // Identical to late; only the rolling flag of its case differs.
    jack_position_t lateStopped = late;
    const Case cases[] = {
        {"the very start", bbt(1, 1, 0, 4.0f, 4.0f, 120.0), true, 0.0, 120.0, 0.0, 4, 4},
        {"4/4, bar 3, beat 2 and a half", bbt(3, 2, 960, 4.0f, 4.0f, 96.0), true, 9.5, 96.0, 8.0, 4, 4},
        {"6/8 counts eighths", bbt(2, 4, 0, 6.0f, 8.0f, 150.0), true, 4.5, 75.0, 3.0, 6, 8},
        {"3/2 counts halves", bbt(2, 1, 480, 3.0f, 2.0f, 60.0), true, 6.5, 120.0, 6.0, 3, 2},
        {"the finer tick when given", fine, true, 100.5 / 1920.0 * 0.5, 70.0, 0.0, 7, 8},
        {"a master's frame offset", late, true, 4.02, 120.0, 4.0, 4, 4},
        {"no offset while stopped", lateStopped, false, 4.0, 120.0, 4.0, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VstTimeInfo info{};
        // ASSERT ends the test on a refused conversion, before info is read.
        ASSERT_TRUE(standalone::timeInfoFromTransport(c.position, c.rolling, &info));
        EXPECT_NEAR(info.ppqPos, c.ppq, 1e-12);
        EXPECT_DOUBLE_EQ(info.tempo, c.tempo);
        EXPECT_DOUBLE_EQ(info.barStartPos, c.barStart);
        EXPECT_EQ(info.timeSigNumerator, c.numerator);
        EXPECT_EQ(info.timeSigDenominator, c.denominator);
        // Sample position and rate come from frame and frame_rate in every case, whatever the
        // meter.
        EXPECT_EQ(info.samplePos, 88200.0);
        EXPECT_EQ(info.sampleRate, 44100.0);
        // Position, tempo, bar start and meter are flagged valid in every case; the playing flag
        // is added only while rolling.
        const int32_t always = kVstPpqPosValid | kVstTempoValid | render::kBarStartValid |
                               render::kTimeSigValid;
        EXPECT_EQ(info.flags, always | (c.rolling ? render::kTransportPlaying : 0));
    }
}

// Each position differs from a usable one in a single field. The conversion must refuse it and
// leave the output untouched, which the 77 written beforehand reveals.
TEST(JackTimeInfo, WithoutAUsableMasterThereIsNoTimeInfo) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::pair<const char*, jack_position_t>> cases;
    jack_position_t p = bbt(2, 1, 0, 4.0f, 4.0f, 120.0);
    p.valid = static_cast<jack_position_bits_t>(0);
    cases.push_back({"no bar/beat/tick", p});
    cases.push_back({"no ticks a beat", bbt(2, 1, 0, 4.0f, 4.0f, 120.0)});
    // cases.back() edits the copy already in the vector, so the change lands in the position that
    // is tested.
    cases.back().second.ticks_per_beat = 0.0;
    cases.push_back({"no beat type", bbt(2, 1, 0, 4.0f, 0.0f, 120.0)});
    cases.push_back({"no beats a bar", bbt(2, 1, 0, 0.0f, 4.0f, 120.0)});
    // A huge beats-per-bar is refused as well as zero, so the meter is bounded at both ends.
    cases.push_back({"an absurd meter", bbt(2, 1, 0, 1e9f, 4.0f, 120.0)});
    cases.push_back({"no tempo", bbt(2, 1, 0, 4.0f, 4.0f, 0.0)});
    cases.push_back({"tempo not a number", bbt(2, 1, 0, 4.0f, 4.0f, nan)});
    cases.push_back({"beat 0", bbt(2, 0, 0, 4.0f, 4.0f, 120.0)});
    cases.push_back({"a negative tick", bbt(2, 1, -5, 4.0f, 4.0f, 120.0)});
    cases.push_back({"no frame rate", bbt(2, 1, 0, 4.0f, 4.0f, 120.0)});
    cases.back().second.frame_rate = 0;
    for (const auto& [what, position] : cases) {
        VstTimeInfo info{};
        info.ppqPos = 77.0;
        EXPECT_FALSE(standalone::timeInfoFromTransport(position, true, &info)) << what;
        EXPECT_EQ(info.ppqPos, 77.0) << what << ": left alone";
    }
}

// Only channel messages of their exact length pass: three bytes, or two for program change and
// channel pressure, whose data2 comes out as 0. System messages, data bytes without a status,
// wrong lengths, a data byte of 0x80 or above and an empty buffer are refused. A message that
// passes carries the given frame as its deltaFrames.
TEST(JackMidi, ChannelMessagesPassWithTheirFrame) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool passes;
        uint8_t status, data1, data2;
    };
    const Case cases[] = {
        {{0x90, 60, 100}, true, 0x90, 60, 100},    // note on
        {{0x8F, 60, 0}, true, 0x8F, 60, 0},        // note off, channel 16
        {{0xB0, 10, 64}, true, 0xB0, 10, 64},      // controller 10
        {{0xB3, 7, 127}, true, 0xB3, 7, 127},      // any controller, for learned ones
        {{0xC2, 5}, true, 0xC2, 5, 0},             // program change: one data byte
        {{0xD0, 33}, true, 0xD0, 33, 0},           // channel pressure
        {{0xE0, 0, 64}, true, 0xE0, 0, 64},        // pitch bend
        {{0xF0, 0x7E, 0xF7}, false, 0, 0, 0},      // system exclusive
        {{0xF8}, false, 0, 0, 0},                  // clock
        {{0x40, 0x40}, false, 0, 0, 0},            // data bytes without a status
        {{0x90, 60}, false, 0, 0, 0},              // too short
        {{0xB0, 10, 64, 1}, false, 0, 0, 0},       // too long
        {{0x90, 0x80, 1}, false, 0, 0, 0},         // a data byte above 127
        {{}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts with deltaFrames at -1, so a pass must write the frame.
        vsthost::MidiMessage m{-1, 0, 0, 0};
        const bool passed = standalone::midiMessageFromJack(c.bytes.data(), c.bytes.size(), 345, &m);
        SCOPED_TRACE(c.bytes.empty() ? 0 : c.bytes[0]);
        EXPECT_EQ(passed, c.passes);
        // The fields of a refused message are not checked.
        if (!passed) continue;
        EXPECT_EQ(m.deltaFrames, 345);
        EXPECT_EQ(m.status, c.status);
        EXPECT_EQ(m.data1, c.data1);
        EXPECT_EQ(m.data2, c.data2);
    }
}

}  // namespace
