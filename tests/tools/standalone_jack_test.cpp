// orbisto-standalone live on JACK, as a user runs it: a private `jackd -d dummy`,
// a virtual X server, and a test client that plays into the app and records
// what comes back. Audio is compared with orbisto-render's output for the same
// input and settings; the probe effect shows what the effect was told
// (transport, MIDI frame offsets, unconnected input, announced block size).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/editor/xvfb_server.h"
#include "tests/midi/temp_folder.h"
#include "tests/tools/jack_server.h"
#include "tests/tools/jack_test_client.h"
#include "tests/tools/render_test_support.h"
#include "tests/tools/standalone_process.h"

// Xlib's macros come after the other headers.
#include <X11/Xlib.h>
#include <sndfile.h>

namespace {

using namespace standalone_test;

constexpr int kRate = 44100;
constexpr size_t kPeriod = 1024;

const std::string kOrbisto = std::string("--plugin=") + ORBISTO_PLUGIN_PATH;
const std::string kProbe = std::string("--plugin=") + ORBISTO_PROBE_PATH;

// Both inputs from the test client, both outputs back to it.
const std::vector<std::string> kThroughTester = {"--connect-in",  "tester:out_L", "tester:out_R",
                                                 "--connect-out", "tester:in_L",  "tester:in_R"};

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A reproducible noise, different in each channel.
std::vector<float> noise(size_t frames, uint32_t seed) {
    std::vector<float> out(frames);
    for (float& v : out) {
        seed = seed * 1664525u + 1013904223u;
        v = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
    }
    return out;
}

// Renders a stereo signal through orbisto-render with these settings, in blocks of one period.
bool render(const std::vector<float>& left, const std::vector<float>& right,
            const std::vector<std::string>& settings, rendertest::Audio* out) {
    rendertest::ScratchDir dir;
    rendertest::Audio in;
    in.channels = 2;
    in.rate = kRate;
    in.samples.resize(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        in.samples[2 * i] = left[i];
        in.samples[2 * i + 1] = right[i];
    }
    if (!rendertest::writeAudio(dir.path("in.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT))
        return false;
    auto args = join({"--plugin", ORBISTO_PLUGIN_PATH, "--block", std::to_string(kPeriod)}, settings);
    args.push_back(dir.path("in.wav"));
    args.push_back(dir.path("out.wav"));
    const rendertest::RunResult run = rendertest::runRender(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 && rendertest::readAudio(dir.path("out.wav"), out);
}

class JackLive : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xvfb_.start()) GTEST_SKIP() << "Xvfb is not available";
        setenv("DISPLAY", xvfb_.display().c_str(), 1);
        std::string why;
        ASSERT_TRUE(jack_.start(kRate, static_cast<int>(kPeriod), &why)) << why;
        setenv("JACK_DEFAULT_SERVER", jack_.name().c_str(), 1);
        setenv("ORBISTO_DATA_DIR", data_.path().c_str(), 1);  // no learned controllers
        ASSERT_TRUE(tester_.open(jack_.name(), &why)) << why;
    }

    // Each test ends the app itself; one that failed half-way is ended here.
    void TearDown() override {
        if (app_.pid > 0) {
            std::string err;
            interrupt(&err);
        }
        tester_.close();
    }

    // Starts the app and waits until `port` has `peer` among its connections
    // (or, with no peer, until the port exists). On failure, says what the app said.
    ::testing::AssertionResult launch(const std::vector<std::string>& args, const std::string& port,
                                      const std::string& peer = "") {
        app_ = spawn(args);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto peers = tester_.connections(port);
            if (tester_.waitForPort(port, 0.0) &&
                (peer.empty() || std::find(peers.begin(), peers.end(), peer) != peers.end()))
                return ::testing::AssertionSuccess();
            int status = 0;
            if (::waitpid(app_.pid, &status, WNOHANG) == app_.pid) {
                const std::string err = stderrOf(app_);
                app_.pid = -1;
                return ::testing::AssertionFailure() << "the app ended early: " << err;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::string err;
        interrupt(&err);
        return ::testing::AssertionFailure() << port << " never reached " << peer << "; the app said: " << err;
    }

    // Ends the app as Ctrl+C does; answers its exit code and leaves its stderr in *err.
    int interrupt(std::string* err) {
        if (app_.pid <= 0) return -1;
        ::kill(app_.pid, SIGINT);
        const int code = waitFor(app_);
        *err = stderrOf(app_);
        app_.pid = -1;
        return code;
    }

    // Ctrl+C ends it cleanly, with nothing said.
    void expectCleanExit() {
        std::string err;
        EXPECT_EQ(interrupt(&err), 0);
        EXPECT_EQ(err, "");
    }

    TempFolder data_;
    XvfbServer xvfb_;
    JackServer jack_;
    JackTestClient tester_;
    Process app_;
};

TEST_F(JackLive, RegistersItsPortsConnectsThemAndClosesCleanly) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string client;
        std::map<std::string, std::vector<std::string>> connections;  // port -> peers
        bool closeWindow;  // else Ctrl+C
    };
    const Case cases[] = {
        {"stereo, playback ports, closed from its window",
         {"--jack", kOrbisto, "--connect-in", "tester:out_L", "tester:out_R", "--auto-connect"},
         "Orbisto",
         {{"in_L", {"tester:out_L"}},
          {"in_R", {"tester:out_R"}},
          {"out_L", {"system:playback_1"}},
          {"out_R", {"system:playback_2"}},
          {"midi_in", {}}},
         true},
        {"mono, named, one port for both outputs, Ctrl+C",
         {"--jack", kOrbisto, "--mono", "--client-name", "Live Pan", "--connect-in",
          "system:capture_2", "--connect-out", "tester:in_R"},
         "Live Pan",
         {{"in", {"system:capture_2"}},
          {"out_L", {"tester:in_R"}},
          {"out_R", {"tester:in_R"}},
          {"midi_in", {}}},
         false},
    };
    Display* display = XOpenDisplay(xvfb_.display().c_str());
    ASSERT_NE(display, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string prefix = c.client + ":";
        ASSERT_TRUE(launch(c.args, prefix + "out_R", c.connections.at("out_R").front()));
        std::vector<std::string> expected;
        for (const auto& [port, peers] : c.connections) {
            expected.push_back(prefix + port);
            EXPECT_EQ(tester_.connections(prefix + port), peers) << port;
        }
        std::vector<std::string> ports = tester_.ports(prefix);
        std::sort(ports.begin(), ports.end());
        EXPECT_EQ(ports, expected);

        const unsigned long window = waitForWindow(display, "Orbisto");
        EXPECT_NE(window, 0u);
        std::string err;
        if (c.closeWindow && window) {
            closeWindow(display, window);
            EXPECT_EQ(waitFor(app_), 0);
            err = stderrOf(app_);
            app_.pid = -1;
        } else {
            EXPECT_EQ(interrupt(&err), 0);
        }
        EXPECT_EQ(err, "");
        EXPECT_TRUE(tester_.ports(prefix).empty()) << "the client is gone";
    }
    XCloseDisplay(display);
}

// A free-running program: the effect's frames since its first block decide the
// pan, so the comparison first finds them, then must match to the bit.
TEST_F(JackLive, AudioComesBackPannedAsOrbistoRenderRendersIt) {
    const std::vector<std::string> settings = {"--program", "22", "--set", "Rate=3.7",
                                               "--set", "Shape=triangle"};
    ASSERT_TRUE(launch(join(join({"--jack", kOrbisto}, settings), kThroughTester), "tester:in_R",
                       "Orbisto:out_R"));
    const size_t played = 32 * kPeriod;
    const size_t recorded = played + 3 * kPeriod;
    const std::vector<float> left = noise(played, 1), right = noise(played, 2);
    ASSERT_TRUE(tester_.playAndRecord(left, right, {}, recorded, 60.0));
    const std::vector<float>* got[2] = {&tester_.recorded(0), &tester_.recorded(1)};

    // The gains the effect applies at each of its frames: a constant 1.0 through it.
    const size_t lead = 20 * static_cast<size_t>(kRate);  // longer than the app ran before
    rendertest::Audio gains;
    ASSERT_TRUE(render(std::vector<float>(lead + recorded, 1.0f),
                       std::vector<float>(lead + recorded, 1.0f), settings, &gains));
    // Our signal reached the effect at its frame `start` and came back `latency` frames late.
    auto matches = [&](size_t start, size_t latency) {
        for (size_t j = 0; j < recorded; ++j)
            for (int c = 0; c < 2; ++c) {
                const std::vector<float>& x = c == 0 ? left : right;
                const float in = j >= latency && j - latency < played ? x[j - latency] : 0.0f;
                const float want = j >= latency ? gains.at(start + j - latency, c) * in : 0.0f;
                if ((*got[c])[j] != want) return false;
            }
        return true;
    };
    size_t start = 0, latency = 0;
    bool found = false;
    for (size_t s = 0; s + recorded < lead && !found; s += kPeriod)
        for (size_t l = 0; l <= 2 * kPeriod && !found; l += kPeriod)
            if (matches(s, l)) {
                start = s;
                latency = l;
                found = true;
            }
    ASSERT_TRUE(found) << "no alignment of the returned audio matches the effect's gains";

    // And orbisto-render of the same input, from the effect's first block, agrees to the bit.
    std::vector<float> inL(start, 0.0f), inR(start, 0.0f);
    inL.insert(inL.end(), left.begin(), left.end());
    inR.insert(inR.end(), right.begin(), right.end());
    rendertest::Audio rendered;
    ASSERT_TRUE(render(inL, inR, settings, &rendered));
    size_t differing = 0;
    for (size_t j = latency; j < latency + played; ++j)
        for (int c = 0; c < 2; ++c)
            differing += (*got[c])[j] != rendered.at(start + j - latency, c);
    EXPECT_EQ(differing, 0u);
    expectCleanExit();
}

TEST_F(JackLive, AMidiNoteFiresTheNoteTrigger) {
    // "20 MIDI Trig Alternat": idle until a note-on fires it.
    ASSERT_TRUE(launch(join({"--jack", kOrbisto, "--program", "19"}, kThroughTester), "tester:in_R",
                       "Orbisto:out_R"));
    ASSERT_TRUE(tester_.connect("tester:midi_out", "Orbisto:midi_in"));
    tester_.setIdleLevel(0.5f);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the gains settle
    const size_t frames = 24 * kPeriod, noteAt = 12 * kPeriod + 300;
    const std::vector<float> level(frames, 0.5f);
    ASSERT_TRUE(tester_.playAndRecord(level, level,
                                      {{noteAt, {0x90, 60, 100}}, {noteAt + 4000, {0x80, 60, 0}}},
                                      frames, 60.0));
    const std::vector<float>& left = tester_.recorded(0);
    // Idle, the left gain is 1: the input passes unchanged.
    const size_t blockOfNote = noteAt / kPeriod * kPeriod;
    for (size_t j = 0; j < blockOfNote; ++j) ASSERT_NEAR(left[j], 0.5f, 1e-4f) << j;
    size_t moved = frames;
    for (size_t j = blockOfNote; j < frames && moved == frames; ++j)
        if (std::fabs(left[j] - 0.5f) > 0.05f) moved = j;
    EXPECT_LT(moved, blockOfNote + 3 * kPeriod) << "the note did not fire a trigger";
    expectCleanExit();
}

// "06 Basic Sync Pan" follows a timebase master in 6/8 at 180 eighths a
// minute as it follows orbisto-render's transport at 90 quarter notes a minute.
TEST_F(JackLive, JackTransportDrivesASyncedProgram) {
    const std::vector<std::string> settings = {"--program", "5", "--tempo", "90"};
    ASSERT_TRUE(launch(join({"--jack", kOrbisto, "--program", "5"}, kThroughTester), "tester:in_R",
                       "Orbisto:out_R"));
    tester_.setIdleLevel(1.0f);
    ASSERT_TRUE(tester_.rollTransport(180.0, 6.0, 8.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const size_t frames = 40 * kPeriod;
    const std::vector<float> level(frames, 1.0f);
    ASSERT_TRUE(tester_.playAndRecord(level, level, {}, frames, 60.0));
    ASSERT_TRUE(tester_.recordStartRolling());
    const size_t first = tester_.recordStartFrame();  // the transport's frame

    rendertest::Audio rendered;
    const size_t length = first + frames + 2 * kPeriod;
    ASSERT_TRUE(render(std::vector<float>(length, 1.0f), std::vector<float>(length, 1.0f),
                       settings, &rendered));
    float best = 1e9f;
    for (size_t latency = 0; latency <= 2 * kPeriod; latency += kPeriod) {
        float worst = 0.0f;
        for (size_t j = latency; j < frames; ++j)
            for (int c = 0; c < 2; ++c)
                worst = std::max(worst, std::fabs(tester_.recorded(c)[j] -
                                                  rendered.at(first + j - latency, c)));
        best = std::min(best, worst);
    }
    // The song position passes through bar, beat and tick, so allow for rounding.
    EXPECT_LT(best, 1e-3f);
    expectCleanExit();
}

// The probe effect writes what it was told: with one input and a 6/8 master
// at 150 eighths a minute (75 quarter notes), no time info before the master
// comes, then the song position in quarter notes; notes at their frames; and
// after the server doubles its buffer, blocks never longer than announced.
TEST_F(JackLive, TheEffectGetsTransportMidiOffsetsAndBlockSizes) {
    ASSERT_TRUE(launch({"--jack", kProbe, "--mono", "--connect-in", "tester:out_L", "--connect-out",
                        "tester:in_L", "tester:in_R"},
                       "tester:in_R", "Orbisto:out_R"));
    ASSERT_TRUE(tester_.connect("tester:midi_out", "Orbisto:midi_in"));
    const std::vector<float>& position = tester_.recorded(0);
    const std::vector<float>& told = tester_.recorded(1);

    ASSERT_TRUE(tester_.playAndRecord({}, {}, {}, 8 * kPeriod, 60.0));
    for (size_t j = 0; j < position.size(); ++j) {
        ASSERT_EQ(position[j], -1.0f) << "time info without a timebase master, at " << j;
        ASSERT_EQ(told[j], 0.5f) << "input 2 is unconnected";
    }

    ASSERT_TRUE(tester_.rollTransport(150.0, 6.0, 8.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const size_t noteA = 3 * kPeriod + 100, noteB = 9 * kPeriod + 1000;
    ASSERT_TRUE(tester_.playAndRecord({}, {}, {{noteA, {0x90, 60, 90}}, {noteB, {0x91, 62, 1}}},
                                      16 * kPeriod, 60.0));
    const double quarterPerFrame = 75.0 / 60.0 / kRate;
    // Each block shows the transport of its own cycle, some whole periods ago.
    bool aligned = false;
    for (size_t latency = 0; latency <= 2 * kPeriod && !aligned; latency += kPeriod) {
        aligned = true;
        for (size_t j = 2 * kPeriod; j < position.size() && aligned; ++j) {
            const double frame = double(tester_.recordStartFrame()) + double(j / kPeriod * kPeriod) -
                                 double(latency);
            aligned = std::fabs(position[j] - frame * quarterPerFrame) < 1e-4;
        }
    }
    EXPECT_TRUE(aligned) << "song positions do not follow the master";
    std::vector<std::pair<size_t, float>> notes;
    for (size_t j = 0; j < told.size(); ++j)
        if (told[j] != 0.5f) notes.push_back({j, told[j]});
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].first % kPeriod, noteA % kPeriod);
    EXPECT_EQ(notes[1].first - notes[0].first, noteB - noteA);
    EXPECT_EQ(notes[0].second, 60.5f);
    EXPECT_EQ(notes[1].second, 62.5f);

    // The server may run the new size before the client hears of it; then,
    // and while the effect is told, a block or two may be split or silent.
    ASSERT_TRUE(tester_.setBufferSize(2 * kPeriod));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(tester_.playAndRecord({}, {}, {}, 8 * 2 * kPeriod, 60.0));
    size_t wrong = 0;
    for (size_t j = 0; j < told.size(); ++j) wrong += told[j] != 0.5f;
    EXPECT_EQ(wrong, 0u) << "blocks longer than announced, or silent ones";
    for (size_t j = 2 * kPeriod; j < position.size(); j += 2 * kPeriod)
        EXPECT_NEAR(position[j] - position[j - 2 * kPeriod], 2 * kPeriod * quarterPerFrame, 1e-4);
    expectCleanExit();
}

TEST_F(JackLive, ErrorsAreOneLineAndNonZero) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--jack", kOrbisto, "--connect-in", "nobody:out"}, "no JACK port named \"nobody:out\""},
        {{"--jack", kOrbisto, "--connect-out", "system:capture_1"}, "receives audio"},
    };
    for (const Case& c : cases) {
        Process run = spawn(c.args);
        EXPECT_EQ(waitFor(run), 8);
        const std::string err = stderrOf(run);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_TRUE(tester_.ports("Orbisto:").empty());
    }

    // A server that goes away ends the app with a message, never a crash. The
    // connection shows the app running, not just registering its ports.
    ASSERT_TRUE(launch({"--jack", kOrbisto, "--connect-in", "system:capture_1"}, "Orbisto:in_L",
                       "system:capture_1"));
    tester_.close();
    jack_.stop();
    EXPECT_EQ(waitFor(app_), 8);
    const std::string err = stderrOf(app_);
    app_.pid = -1;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("the JACK server stopped"), std::string::npos) << err;
}

TEST(JackLiveWithoutServer, SaysSoInOneLineAndExitsNonZero) {
    setenv("JACK_DEFAULT_SERVER", ("orbisto-none-" + std::to_string(::getpid())).c_str(), 1);
    setenv("DISPLAY", ":65000", 1);  // the server is looked for first
    unsetenv("JACK_NO_START_SERVER");  // the app itself never starts one
    Process run = spawn({"--jack", kOrbisto});
    EXPECT_EQ(waitFor(run), 8);
    const std::string err = stderrOf(run);
    EXPECT_EQ(err.rfind("orbisto-standalone: no JACK server is running", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
