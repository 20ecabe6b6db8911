// MIDI in a render: file times to sample positions, the hand-out per block,
// and note-ons reaching the plug-in's note triggers at their sample.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "tests/tools/render_test_support.h"
#include "tools/render/midi_part.h"
#include "tools/render/smf_check.h"

using namespace rendertest;

TEST(RenderMidi, FileTimesFollowTheHostTempoUnlessTheFileHasItsOwn) {
    ScratchDir d;
    writeNotesFile(d.path("plain.mid"), {0.0, 2.0, 3.5});
    writeNotesFile(d.path("at60.mid"), {2.0}, 64, 60);
    std::vector<render::TimedMidi> events;
    std::string error;
    // No tempo in the file: quarter notes at the host's 90 BPM, 48 kHz.
    ASSERT_TRUE(render::loadMidiFile(d.path("plain.mid"), 48000.0, 90.0, &events, &error)) << error;
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_EQ(events[0].status, 0x90);
    EXPECT_EQ(events[1].frame, 8000);  // the note-off a sixteenth later
    EXPECT_EQ(events[2].frame, 64000);
    EXPECT_EQ(events[4].frame, 112000);
    EXPECT_EQ(events[4].data1, 60);
    EXPECT_EQ(events[4].data2, 100);
    // The file's own tempo wins: beat 2 at 60 BPM is two seconds in, whatever the host says.
    ASSERT_TRUE(render::loadMidiFile(d.path("at60.mid"), 44100.0, 150.0, &events, &error)) << error;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, 88200);
    EXPECT_EQ(events[0].data1, 64);
}

TEST(RenderMidi, EventsAreSplitAtBlockBoundaries) {
    const std::vector<render::TimedMidi> events = {
        {0, 0x90, 60, 100}, {511, 0xB0, 10, 64}, {512, 0x90, 62, 90}, {1000, 0x80, 60, 0},
        {1030, 0x90, 64, 1}, {5000, 0x90, 65, 1}};
    render::MidiCursor cursor(&events);
    std::vector<vsthost::MidiMessage> block;
    EXPECT_EQ(cursor.take(0, 512, &block, 16), 0);
    ASSERT_EQ(block.size(), 2u);
    EXPECT_EQ(block[0].deltaFrames, 0);
    EXPECT_EQ(block[1].deltaFrames, 511);
    EXPECT_EQ(block[1].status, 0xB0);
    EXPECT_EQ(block[1].data1, 10);
    cursor.take(512, 512, &block, 16);
    ASSERT_EQ(block.size(), 2u);
    EXPECT_EQ(block[0].deltaFrames, 0);
    EXPECT_EQ(block[1].deltaFrames, 488);
    // A short last block, and a block holding more events than the host passes at once.
    EXPECT_EQ(cursor.take(1024, 6, &block, 16), 0);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(cursor.take(1030, 5000, &block, 1), 1);
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(block[0].deltaFrames, 0);
    EXPECT_EQ(block[0].data1, 64);
}

TEST(RenderMidi, DemoPartRoundTripsThroughAFile) {
    ScratchDir d;
    const RunResult r = runRender({"--write-demo-midi", d.path("demo.mid")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<render::TimedMidi> events;
    std::string error;
    ASSERT_TRUE(render::loadMidiFile(d.path("demo.mid"), 44100.0, 120.0, &events, &error));
    const std::vector<render::BeatNote> part = render::demoMidiPart();
    ASSERT_EQ(events.size(), 2 * part.size());
    size_t ons = 0;
    for (const render::TimedMidi& e : events) {
        if (e.status != 0x90) continue;
        EXPECT_EQ(e.frame, std::llround(part[ons].beat * 22050.0));
        EXPECT_EQ(e.data1, part[ons].note);
        ++ons;
    }
    EXPECT_EQ(ons, part.size());
}

// With a steady input and a note-triggered program the output holds still until
// the note arrives; its first change is where the note is, to the block.
TEST(RenderMidi, NoteTriggersThePluginAtItsSample) {
    if (!pluginNamesParameters() || !pluginMovesAudio())
        GTEST_SKIP() << "the plug-in does not run its engine yet";
    ScratchDir d;
    Audio steady;
    steady.channels = 2;
    steady.rate = 44100;
    steady.samples.assign(2 * 88200, 0.5f);
    ASSERT_TRUE(writeAudio(d.path("steady.wav"), steady, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    writeNotesFile(d.path("note.mid"), {1.0});  // 0.5 s at 120 BPM: frame 22050
    constexpr size_t kNote = 22050;
    constexpr size_t kSettled = 15000;  // the gain smoothers have long arrived
    for (int block : {1, 100, 512}) {
        const RunResult r =
            runRender({"--program", "20 MIDI Trig Alternat", "--midi", d.path("note.mid"),
                       "--block", std::to_string(block), d.path("steady.wav"), d.path("out.wav")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        Audio out;
        ASSERT_TRUE(readAudio(d.path("out.wav"), &out));
        const size_t blockStart = kNote / block * block;
        size_t firstChange = out.frames();
        for (size_t i = kSettled; i < out.frames(); ++i)
            if (std::fabs(out.at(i, 0) - out.at(kSettled, 0)) > 1e-4f ||
                std::fabs(out.at(i, 1) - out.at(kSettled, 1)) > 1e-4f) {
                firstChange = i;
                break;
            }
        // Plug-ins may act at the block start or at the event's own offset.
        EXPECT_GE(firstChange, blockStart) << "block " << block;
        EXPECT_LE(firstChange, kNote + 64) << "block " << block;
    }
}

// libsmf aborts or reads past the buffer on these; the check turns them away first.
TEST(RenderMidi, DamagedFilesAreTurnedAwayBeforeParsing) {
    ScratchDir d;
    writeNotesFile(d.path("good.mid"), {0.0, 1.0});
    const std::string good = fileBytes(d.path("good.mid"));
    std::string why;
    ASSERT_TRUE(render::checkSmfBytes(good, &why)) << why;
    // Bytes 14..21 are the MTrk header; events start at 22 with a delta and a note-on.
    auto patched = [&](size_t at, std::string bytes) {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    const std::string withoutEnd = good.substr(0, good.size() - 4);  // delta 0, FF 2F 00
    std::string lengthFixed = withoutEnd;
    const uint32_t trackLength = static_cast<uint32_t>(withoutEnd.size() - 22);
    for (int i = 0; i < 4; ++i) lengthFixed[18 + i] = static_cast<char>(trackLength >> (24 - 8 * i));
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "no MThd header"},
        {"cut off", good.substr(0, good.size() - 5), "truncated file"},
        {"no end of track", lengthFixed, "without its end-of-track event"},
        {"bad data byte", patched(24, "\xC8"), "bad data byte"},
        {"sysex escape", patched(23, "\xF7"), "sysex escape"},
        {"unknown format", patched(8, std::string("\x00\x07", 2)), "unknown file format 7"},
        {"track count", patched(10, std::string("\x00\x02", 2)), "announces 2 tracks"},
        {"running status without status", patched(23, "\x40"), "data byte without a status"},
    };
    for (const auto& c : cases) {
        why.clear();
        EXPECT_FALSE(render::checkSmfBytes(c.bytes, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}
