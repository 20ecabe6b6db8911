// Orbisto inside a real host: Ardour, run headless. Ardour's own scanner finds
// the plug-in, a Lua script builds a session with it on a stereo track, and
// Ardour's exporter renders it. The render must follow the settings the
// session gave the plug-in, and equal what orbisto-render makes of the same
// input and settings (a free-running program, so only the start of the
// oscillator differs: the comparison lines the two up first).
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "lv2/orbisto_lv2_uris.h"
#include "lv2/port_map.h"
#include "tests/tools/render_test_support.h"
#include "tools/vsthost/vst_host.h"

using namespace rendertest;

namespace {

const char kArdourLua[] = "/usr/bin/ardour7-lua";
const char kArdourExport[] = "/usr/bin/ardour7-export";
const char kArdourScanner[] = "/usr/lib/ardour7/ardour-vst-scanner";

constexpr int kRate = 48000;
constexpr double kSeconds = 2.0;
// Ardour keeps time in "superclock" ticks of 1/282240000 s.
constexpr long long kSuperclockRate = 282240000LL;

// A constant level on every channel, as the track's source.
const char kLevelScript[] = R"(ardour {
	["type"]    = "dsp",
	name        = "Orbisto Test Level",
	category    = "Utility",
	license     = "MIT",
	author      = "Orbisto tests",
	description = [[Writes a constant level of 0.5 to every output]]
}
function dsp_ioconfig () return { { audio_in = -1, audio_out = -1 } } end
local level = {}
function dsp_run (ins, outs, n_samples)
	for s = #level + 1, n_samples do level[s] = 0.5 end
	for c = 1, #outs do outs[c]:set_table(level, n_samples) end
end
)";

// arg: session folder, session name, session end in superclock ticks, the
// plug-in's type ("LXVST" or "LV2") and name or URI, then parameter
// index/value pairs (normalized for VST 2.4, port values for LV2). Builds the session, then gives it its range
// (which headless Ardour cannot set) in the saved file.
const char kSessionScript[] = R"(local dir, name, finish = arg[1], arg[2], arg[3]
local s = create_session(dir, name, 48000)
assert(s, "no session")
local track = s:new_audio_track(2, 2, nil, 1, "panned", ARDOUR.PresentationInfo.max_order,
                                ARDOUR.TrackMode.Normal, true):front()
local level = ARDOUR.LuaAPI.new_luaproc(s, "Orbisto Test Level")
assert(not level:isnil(), "no level generator")
track:add_processor_by_index(level, 0, nil, true)
local orbisto = ARDOUR.LuaAPI.new_plugin(s, arg[5], ARDOUR.PluginType[arg[4]], "")
assert(not orbisto:isnil(), "Ardour does not know " .. arg[5])
track:add_processor_by_index(orbisto, 1, nil, true)
for i = 6, #arg, 2 do
	assert(ARDOUR.LuaAPI.set_processor_param(orbisto, tonumber(arg[i]), tonumber(arg[i + 1])))
end
s:save_state("", false, false, false, false, false)
close_session()
local file = dir .. "/" .. name .. ".ardour"
local f = assert(io.open(file, "r"))
local xml = f:read("a")
f:close()
local range = '<Locations><Location id="900000001" name="session" start="a0" end="a' .. finish ..
	'" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/></Locations>'
local n
xml, n = xml:gsub("<Locations/>", range, 1)
assert(n == 1, "no Locations element")
f = assert(io.open(file, "w"))
f:write(xml)
f:close()
print("session ready")
)";

// The plug-in as Ardour's Lua API names it.
struct HostedPlugin {
    const char* type;  // an ARDOUR.PluginType
    const char* id;    // the name Ardour lists, or the LV2 URI
    bool lv2;
};
const HostedPlugin kVst{"LXVST", "Orbisto", false};
const HostedPlugin kLv2{"LV2", ORBISTO_LV2_STEREO_URI, true};

// A host process that Ardour itself may abort on the way out (a known fault
// in freeing its export graph, seen with no plug-in in the session too).
bool hostAborted(int exitCode) { return exitCode == 128 + 6 || exitCode == 128 + 11; }

// A normalized value as text that reads back as the same float.
std::string exact(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

class ArdourHost : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {kArdourLua, kArdourExport, kArdourScanner})
            if (!fileExists(tool)) GTEST_SKIP() << tool << " is missing (scripts/install-deps.sh installs Ardour)";
        for (const char* dir : {"vst", "home", "config", "config/ardour7", "config/ardour7/scripts", "cache", "data"})
            ASSERT_EQ(::mkdir(scratch.path(dir).c_str(), 0700), 0) << dir;
        ASSERT_EQ(runProgram({"/bin/cp", ORBISTO_PLUGIN_PATH, scratch.path("vst/Orbisto.so")}).exitCode, 0);
        ASSERT_EQ(::mkdir(scratch.path("lv2").c_str(), 0700), 0);
        ASSERT_EQ(runProgram({"/bin/cp", "-R", ORBISTO_LV2_BUNDLE_DIR, scratch.path("lv2/Orbisto.lv2")}).exitCode, 0);
        // Ardour trusts its scan of a plug-in only when the scan is newer by a
        // whole second: the copy gets an old time, as an installed plug-in has.
        ASSERT_EQ(runProgram({"/usr/bin/touch", "-d", "2020-01-01 00:00:00", scratch.path("vst/Orbisto.so")}).exitCode, 0);
        writeText(scratch.path("config/ardour7/scripts/orbisto_test_level.lua"), kLevelScript);
        writeText(scratch.path("session.lua"), kSessionScript);
        // Ardour's settings, caches and plug-in list, and our assignments file,
        // all inside the scratch folder; no display.
        environment = {"HOME=" + scratch.path("home"),
                       "XDG_CONFIG_HOME=" + scratch.path("config"),
                       "XDG_CACHE_HOME=" + scratch.path("cache"),
                       "XDG_DATA_HOME=" + scratch.path("data"),
                       "ORBISTO_DATA_DIR=" + scratch.path("data"),
                       "LXVST_PATH=" + scratch.path("vst"),
                       "VST_PATH=" + scratch.path("vst"),
                       "LV2_PATH=" + scratch.path("lv2") + ":" + ORBISTO_LV2_VOCABULARY_DIR,
                       "DISPLAY="};
    }

    // Runs an Ardour tool, again when Ardour itself aborts; fails after three
    // aborts in a row.
    RunResult runArdour(const std::string& tool, const std::vector<std::string>& args) {
        RunResult r;
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::vector<std::string> argv{tool};
            argv.insert(argv.end(), args.begin(), args.end());
            r = runProgram(argv, environment);
            if (!hostAborted(r.exitCode)) return r;
        }
        ADD_FAILURE() << tool << " aborted three times in a row:\n" << r.err;
        return r;
    }

    // A session with Orbisto set to these normalized values, rendered by
    // Ardour. LV2 ports take the port values that stand for them (while
    // Tempo Sync is off, Rate's port is its first).
    Audio renderInArdour(const std::string& name, const HostedPlugin& plugin,
                         const std::map<int, float>& values) {
        // "--": values may be negative, which Ardour would take for options.
        std::vector<std::string> args = {"--", scratch.path("session.lua"), scratch.path(name), name,
                                         std::to_string(static_cast<long long>(kSeconds) * kSuperclockRate),
                                         plugin.type, plugin.id};
        for (const auto& [index, value] : values) {
            args.push_back(std::to_string(index));
            args.push_back(exact(plugin.lv2 ? orbisto_lv2::PortMap::instance().valueFor(
                                                  static_cast<uint32_t>(index), value)
                                            : value));
        }
        const RunResult built = runArdour(kArdourLua, args);
        EXPECT_NE(built.out.find("session ready"), std::string::npos) << built.out << built.err;
        const std::string wav = scratch.path(name + ".wav");
        const RunResult exported =
            runArdour(kArdourExport, {"-b", "float", "-o", wav, scratch.path(name), name});
        EXPECT_EQ(exported.exitCode, 0) << exported.err;
        Audio out;
        EXPECT_TRUE(readAudio(wav, &out)) << wav << "\n" << exported.out << exported.err;
        return out;
    }

    // The same settings through orbisto-render, on the same constant input.
    Audio renderWithOurHost(const std::string& name, const std::map<int, float>& values, double seconds) {
        Audio level;
        level.channels = 2;
        level.rate = kRate;
        level.samples.assign(static_cast<size_t>(seconds * kRate) * 2, 0.5f);
        const std::string in = scratch.path(name + "-in.wav");
        EXPECT_TRUE(writeAudio(in, level, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
        std::vector<std::string> args;
        for (const auto& [index, value] : values) {
            args.push_back("--set");
            args.push_back(std::to_string(index) + "=norm:" + exact(value));
        }
        const std::string out = scratch.path(name + "-ours.wav");
        args.push_back(in);
        args.push_back(out);
        const RunResult r = runRender(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        Audio result;
        EXPECT_TRUE(readAudio(out, &result));
        return result;
    }

    ScratchDir scratch;
    std::vector<std::string> environment;
};

// The largest difference between `host` and `ours` shifted by the lag that
// fits best: Ardour ran the plug-in for a while before the export started.
float bestAlignedDifference(const Audio& host, const Audio& ours, size_t skip) {
    const size_t length = host.frames() - skip;
    float best = INFINITY;
    for (size_t lag = 0; lag + length + skip <= ours.frames(); ++lag) {
        float worst = 0.0f;
        for (size_t i = skip; i < host.frames() && worst < best; ++i)
            for (int c = 0; c < 2; ++c)
                worst = std::max(worst, std::fabs(host.at(i, c) - ours.at(i + lag, c)));
        best = std::min(best, worst);
    }
    return best;
}

float swing(const Audio& a, int channel, size_t skip) {
    float low = INFINITY, high = -INFINITY;
    for (size_t i = skip; i < a.frames(); ++i) {
        low = std::min(low, a.at(i, channel));
        high = std::max(high, a.at(i, channel));
    }
    return high - low;
}

}  // namespace

TEST_F(ArdourHost, ScansInsertsRendersAndMatchesOurHost) {
    const RunResult scan = runProgram({kArdourScanner, "-f", scratch.path("vst/Orbisto.so")},
                                      [&] {
                                          auto env = environment;
                                          env.push_back("LD_LIBRARY_PATH=/usr/lib/ardour7");
                                          return env;
                                      }());
    ASSERT_EQ(scan.exitCode, 0) << scan.out << scan.err;
    EXPECT_NE((scan.out + scan.err).find("Orbisto"), std::string::npos) << scan.out << scan.err;

    // "03 Roundabout", free running, with a faster Rate so two seconds hold
    // several cycles; then the same with less Depth.
    std::string error;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    ASSERT_TRUE(plugin) << error;
    plugin->dispatch(effSetProgram, 0, 2);
    std::map<int, float> wide;
    for (int i = 0; i < plugin->effect()->numParams; ++i) wide[i] = plugin->getParameter(i);
    ASSERT_EQ(wide[1], 0.0f) << "the program must run free of the transport";
    wide[0] = 0.7f;  // Rate, about 2 Hz
    std::map<int, float> narrow = wide;
    narrow[2] = 0.25f;  // Depth

    const size_t skip = kRate / 10;  // the gain smoothers settle
    const Audio hostWide = renderInArdour("wide", kVst, wide);
    const Audio hostNarrow = renderInArdour("narrow", kVst, narrow);
    ASSERT_EQ(hostWide.channels, 2);
    ASSERT_EQ(hostWide.rate, kRate);
    ASSERT_EQ(hostWide.frames(), static_cast<size_t>(kSeconds * kRate));
    ASSERT_EQ(hostNarrow.frames(), hostWide.frames());

    // The parameter the session set is heard: less Depth, less movement.
    EXPECT_GT(swing(hostWide, 0, skip), 0.3f);
    EXPECT_LT(swing(hostNarrow, 0, skip), swing(hostWide, 0, skip) * 0.5f);

    // Our own host, one cycle longer so every start of the oscillator fits.
    // The two starts differ by part of a sample, which can move a gain across
    // one step of the 1024-point tables: hence a tolerance of a few steps.
    const Audio oursWide = renderWithOurHost("wide", wide, kSeconds + 0.6);
    const Audio oursNarrow = renderWithOurHost("narrow", narrow, kSeconds + 0.6);
    EXPECT_LT(bestAlignedDifference(hostWide, oursWide, skip), 2e-3f);
    EXPECT_LT(bestAlignedDifference(hostNarrow, oursNarrow, skip), 2e-3f);
    EXPECT_GT(bestAlignedDifference(hostWide, oursNarrow, skip), 0.05f) << "the comparison tells settings apart";
}

// The LV2 stereo plug-in in the same session: Ardour finds it on LV2_PATH,
// sets its ports, and renders what the VST 2.4 build renders.
TEST_F(ArdourHost, TheLv2PluginRendersAsTheVstOneDoes) {
    std::string error;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    ASSERT_TRUE(plugin) << error;
    plugin->dispatch(effSetProgram, 0, 2);
    std::map<int, float> values;
    for (int i = 0; i < plugin->effect()->numParams; ++i) values[i] = plugin->getParameter(i);
    ASSERT_EQ(values[1], 0.0f) << "the program must run free of the transport";
    values[0] = 0.7f;

    const size_t skip = kRate / 10;
    const Audio host = renderInArdour("lv2-session", kLv2, values);
    ASSERT_EQ(host.channels, 2);
    ASSERT_EQ(host.frames(), static_cast<size_t>(kSeconds * kRate));
    EXPECT_GT(swing(host, 0, skip), 0.3f);
    const Audio ours = renderWithOurHost("lv2", values, kSeconds + 0.6);
    EXPECT_LT(bestAlignedDifference(host, ours, skip), 2e-3f);
}
