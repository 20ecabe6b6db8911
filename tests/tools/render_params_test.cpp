// Programs and --set reaching the plug-in: by name, by normalized value and in
// display terms, for a third-party effect and for Orbisto.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <map>
#include <sstream>

#include "tests/tools/render_test_support.h"
#include "tools/render/param_resolver.h"
#include "tools/render/plugin_setup.h"
#include "tools/vsthost/vst_host.h"

using namespace rendertest;

namespace {

// Each test that names this effect loads it from this fixed path, so those tests need it installed
// there.
constexpr const char* kZamComp = "/usr/lib/vst/ZamComp-vst.so";

// One --list-params row. The -1 default is what operator[] yields for a name the listing lacks, so
// a missing parameter fails an EXPECT_DOUBLE_EQ against 0.5 or 1 rather than passing quietly.
struct Shown {
    std::string display, label;
    double normalized = -1.0;
};

// Reads --list-params output into name -> display, label and normalized value.
std::map<std::string, Shown> listed(const std::vector<std::string>& args) {
    // --list-params goes last, after every --set, and the listing shows the values those options
    // gave.
    std::vector<std::string> all = args;
    all.push_back("--list-params");
    const RunResult r = runRender(all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, Shown> params;
    std::istringstream lines(r.out);
    std::string line;
    // The first line is a heading, so it is read and dropped before rows are parsed.
    std::getline(lines, line);  // heading
    while (std::getline(lines, line)) {
        // Columns: number, name (12), display (12), label (6), normalized.
        if (line.size() < 40) continue;
        // Rows are cut at fixed offsets: name 5..16, display 18..29, label 31..36, and the
        // normalized value from 38 to the end. Lines under 40 characters are skipped, so
        // substr(38) always has text, though std::stod still throws if that text is not a number.
        Shown s;
        const std::string name = render::trimText(line.substr(5, 12));
        s.display = render::trimText(line.substr(18, 12));
        s.label = render::trimText(line.substr(31, 6));
        s.normalized = std::stod(line.substr(38));
        // If two rows trim to the same name, the later row replaces the earlier one.
        params[name] = s;
    }
    return params;
}

}  // namespace

// Each --set uses a different form: display value, a lower-case name, a value with its label as
// unit, the norm: prefix, a plain normalized number, and a parameter given by number with the
// display: prefix.
TEST(RenderParams, SetByNameNormalizedAndDisplayReachesAThirdPartyEffect) {
    auto p = listed({"--plugin", kZamComp, "--set", "Threshold=-20", "--set", "ratio=8",
                     "--set", "Makeup=6 dB", "--set", "Knee=norm:1", "--set", "Slew=0.5",
                     "--set", "0=display:20"});
    EXPECT_EQ(p["Threshold"].display, "-20.000000");
    EXPECT_EQ(p["Ratio"].display, "8.000000");
    EXPECT_EQ(p["Makeup"].display, "6.000000");
    EXPECT_DOUBLE_EQ(p["Knee"].normalized, 1.0);
    EXPECT_DOUBLE_EQ(p["Slew"].normalized, 0.5);
    // Parameter 0 is Attack, so the 0=display:20 setting shows up here.
    EXPECT_EQ(p["Attack"].display, "20.000000");

    // A number that reads both ways and means different things is refused.
    const RunResult r = runRender({"--plugin", kZamComp, "--set", "Knee=1", "--list-params"});
    // Exit code 2 is what every refused --set in these tests returns.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Knee=1 is ambiguous"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Knee=norm:1 or Knee=display:1"), std::string::npos) << r.err;
    // Out of the display range: the error says what is accepted.
    const RunResult far = runRender({"--plugin", kZamComp, "--set", "Attack=1000", "--list-params"});
    EXPECT_EQ(far.exitCode, 2);
    EXPECT_NE(far.err.find("0.100000..100.000000 ms"), std::string::npos) << far.err;
}

// Here resolving a value must only compute it. The parameter is read before and after
// resolveValue, and it changes only once setParameter is called with the result.
TEST(RenderParams, ResolverLeavesTheParameterAsItWasUntilApplied) {
    std::string error;
    auto plugin = vsthost::Plugin::load(kZamComp, &error);
    ASSERT_TRUE(plugin) << error;
    plugin->start(44100.0, 256);
    render::ParamResolver resolver(plugin.get());
    int32_t index = -1;
    ASSERT_TRUE(resolver.findParameter("Threshold", &index, &error)) << error;
    const float before = plugin->getParameter(index);
    float normalized = -1.0f;
    ASSERT_TRUE(resolver.resolveValue(index, "-30", &normalized, &error)) << error;
    EXPECT_EQ(plugin->getParameter(index), before);
    plugin->setParameter(index, normalized);
    EXPECT_EQ(render::trimText(plugin->paramDisplay(index)), "-30.000000");
    // On a failed look-up, error is filled with the names the plug-in has.
    EXPECT_FALSE(resolver.findParameter("Nonesuch", &index, &error));
    EXPECT_NE(error.find("the plug-in has: Attack, Release, Knee"), std::string::npos) << error;
}

TEST(RenderParams, SetByNameAndDisplayReachesOrbisto) {
    // Skipped while the plug-in cannot yet name or apply its parameters, because every check below
    // depends on both.
    if (!pluginNamesParameters() || !pluginAppliesParameters())
        GTEST_SKIP() << "the plug-in does not name and apply its parameters yet";
    auto p = listed({"--set", "Shape=square", "--set", "Depth=75", "--set", "Sync=On", "--set",
                     "Rate=1/8.", "--set", "TrigTime=1.5 s", "--set", "Pan Law=0.5",
                     "--set", "Source=note trig"});
    EXPECT_EQ(p["Shape"].display, "square");
    EXPECT_EQ(p["Depth"].display, "075");
    EXPECT_EQ(p["Sync"].display, "On");
    EXPECT_EQ(p["Rate"].display, "1/8.");
    EXPECT_EQ(p["TrigTime"].display, "1.50");
    EXPECT_EQ(p["TrigTime"].label, "s");
    EXPECT_DOUBLE_EQ(p["Pan Law"].normalized, 0.5);
    // The value was given as "note trig", but only eight display characters come back.
    EXPECT_EQ(p["Source"].display, "note tri");  // hosts read eight characters
    const RunResult bad = runRender({"--set", "Shape=circle", "--list-params"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("sine, duo sine, tri sine"), std::string::npos) << bad.err;
}

TEST(RenderParams, ProgramsByNumberAndNameAndTheyChangeTheOutput) {
    if (!pluginNamesParameters() || !pluginMovesAudio())
        GTEST_SKIP() << "the plug-in does not run its engine yet";
    ScratchDir d;
    // Program number 5 and the name "06 Basic Sync Pan" must pick the same program, so their
    // output files match byte for byte. Program 0 must sound different.
    ASSERT_EQ(runRender({"--program", "5", d.path("five.wav")}).exitCode, 0);
    ASSERT_EQ(runRender({"--program", "06 Basic Sync Pan", d.path("named.wav")}).exitCode, 0);
    ASSERT_EQ(runRender({"--program", "0", d.path("zero.wav")}).exitCode, 0);
    EXPECT_TRUE(fileBytes(d.path("five.wav")) == fileBytes(d.path("named.wav")));
    EXPECT_TRUE(fileBytes(d.path("five.wav")) != fileBytes(d.path("zero.wav")));
    // The lower-case name still selects the program, and the listing marks the selected one with
    // "*".
    const RunResult list = runRender({"--program", "06 basic sync pan", "--list-programs"});
    EXPECT_NE(list.out.find("*  5  06 Basic Sync Pan"), std::string::npos) << list.out;
}

// A synced program follows the song position: a whole cycle later sounds the same.
TEST(RenderParams, TransportDrivesTheSyncedPan) {
    if (!pluginNamesParameters() || !pluginMovesAudio())
        GTEST_SKIP() << "the plug-in does not run its engine yet";
    ScratchDir d;
    // "01 Half Note Pan": one cycle every two quarter notes.
    for (const char* beat : {"0", "2", "1"})
        ASSERT_EQ(runRender({"--program", "0", "--start-beat", beat,
                             d.path(std::string("at") + beat + ".wav")})
                      .exitCode,
                  0);
    ASSERT_EQ(runRender({"--program", "0", "--no-transport", d.path("none.wav")}).exitCode, 0);
    // With one cycle every two quarter notes, starting at beat 2 lands on the same phase as beat 0
    // and gives identical bytes. Beat 1 is half a cycle off, and no transport at all also differs.
    EXPECT_TRUE(fileBytes(d.path("at0.wav")) == fileBytes(d.path("at2.wav")));
    EXPECT_TRUE(fileBytes(d.path("at0.wav")) != fileBytes(d.path("at1.wav")));
    EXPECT_TRUE(fileBytes(d.path("at0.wav")) != fileBytes(d.path("none.wav")));
}

// --mono reports input 2 unconnected, so the plug-in takes its mono path: with
// Sum Inputs on, a mono feed into both inputs comes out 3 dB louder than the mono path.
TEST(RenderParams, MonoPathIsWhatThePluginSees) {
    if (!pluginNamesParameters() || !pluginAppliesParameters() || !pluginMovesAudio())
        GTEST_SKIP() << "the plug-in does not run its engine yet";
    ScratchDir d;
    Audio mono;
    mono.channels = 1;
    mono.rate = 44100;
    mono.samples.assign(44100, 0.25f);
    ASSERT_TRUE(writeAudio(d.path("mono.wav"), mono, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    // Depth=0 holds the pan still, so only the input summing shapes the level being compared.
    const std::vector<std::string> common{"--program", "0", "--set", "SumInput=On", "--set",
                                          "Depth=0"};
    std::vector<std::string> monoArgs = common, bothArgs = common;
    monoArgs.insert(monoArgs.end(), {"--mono", d.path("mono.wav"), d.path("m.wav")});
    bothArgs.insert(bothArgs.end(), {d.path("mono.wav"), d.path("b.wav")});
    ASSERT_EQ(runRender(monoArgs).exitCode, 0);
    ASSERT_EQ(runRender(bothArgs).exitCode, 0);
    Audio m, b;
    ASSERT_TRUE(readAudio(d.path("m.wav"), &m));
    ASSERT_TRUE(readAudio(d.path("b.wav"), &b));
    // The last frame is used because the gain smoothers have settled by then.
    const size_t late = m.frames() - 1;  // the gain smoothers have settled
    ASSERT_GT(std::fabs(m.at(late, 0)), 0.01f);
    // 1.414 is √2, about 3 dB. Feeding the mono file to both inputs with Sum Inputs on comes out
    // that much louder than the mono path.
    EXPECT_NEAR(b.at(late, 0) / m.at(late, 0), 1.414f, 0.01f);
}
