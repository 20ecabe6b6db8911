// The LV2 plug-ins sound exactly as Orbisto.so does: every factory program,
// stereo and mono, with the same input, transport (a relocation and a stop
// included), MIDI and port changes, sample for sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/factory_programs.h"
#include "tests/lv2/twin_render.h"

namespace {

lv2rig::World& world() {
    static lv2rig::World w(ORBISTO_LV2_BUNDLE_DIR);
    return w;
}

class Lv2MatchesVst : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(Lv2MatchesVst, SampleForSample) {
    const int program = std::get<0>(GetParam());
    const bool mono = std::get<1>(GetParam());
    const twin::Script script = twin::busyScript(mono);
    const twin::Audio vst = twin::renderVst(script, program);
    const twin::Audio lv2 = twin::renderLv2(world(), script, program);
    EXPECT_EQ(twin::firstDifference(vst, lv2), "");
    // Not silence: the comparison means something.
    float peak = 0.0f;
    for (float x : lv2.left) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.01f);
}

// Hosts may give an input and an output the same buffer: the result is the
// same (an audio-triggered and a note-triggered program, stereo and mono).
TEST(Lv2InPlace, SharedInputAndOutputBuffersChangeNothing) {
    for (bool mono : {false, true})
        for (int program : {4, 19}) {
            twin::Script script = twin::busyScript(mono);
            script.frames = 22050;
            twin::Lv2Setup inPlace;
            inPlace.inPlace = true;
            EXPECT_EQ(twin::firstDifference(twin::renderLv2(world(), script, program),
                                            twin::renderLv2(world(), script, program, inPlace)),
                      "")
                << program << (mono ? " mono" : " stereo");
        }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, Lv2MatchesVst,
                         ::testing::Combine(::testing::Range(0, kFactoryProgramCount),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return "Program" + std::to_string(std::get<0>(info.param) + 1) +
                                    (std::get<1>(info.param) ? "Mono" : "Stereo");
                         });

}  // namespace
