// Holds the built plug-in's audio to the reference model, sample for sample and bit for bit,
// across the factory programs, sample rates, block sizes, transports and input layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include "tests/engine/reference/reference_pair.h"
#include "tests/engine/reference/reference_panner.h"
#include "tests/engine/reference/reference_signals.h"
#include "tests/engine/reference/reference_transport.h"

namespace {

using namespace reference;
using PM = OrbistoParameterManager;

// The editor's drawing libraries allocate process-wide state they never free. Hosts keep
// them loaded; so does this test, or every unload of the plug-in between cases would lose
// that state and hide real leaks among it.
class DrawingLibrariesStayLoaded : public ::testing::Environment {
public:
    void SetUp() override
    {
        for (const char* name : {"libpixman-1.so.0", "libcairo.so.2"})
            dlopen(name, RTLD_NOW | RTLD_NODELETE);
    }
};
::testing::Environment* const drawingLibraries =
    ::testing::AddGlobalTestEnvironment(new DrawingLibrariesStayLoaded);

std::string describe(int32_t program, double rate, const BlockPlan& plan, Transport t, bool mono)
{
    std::ostringstream s;
    s << "program " << program << " at " << rate << " Hz, blocks " << plan.name << ", "
      << transportName(t) << ", " << (mono ? "mono" : "stereo");
    return s.str();
}

using Settings = std::vector<std::pair<int32_t, float>>;

// Runs `seconds` of audio through a fresh pair; returns the first mismatch.
Mismatch runScenario(int32_t program, double rate, const BlockPlan& plan, Transport transport,
                     bool mono, double seconds, int64_t* firings = nullptr, bool inPlace = false,
                     bool wild = false, const Settings& settings = {})
{
    Pair pair(rate, mono, program);
    if (!pair.ok())
        return Mismatch{true, "plug-in did not load: " + pair.loadError()};
    pair.setInPlace(inPlace);
    for (const auto& setting : settings)
        pair.setParameter(setting.first, setting.second);
    const int64_t total = static_cast<int64_t>(seconds * rate);
    const Signals& sig = wild ? wildSignalsAt(rate, total + kMaxBlock)
                              : signalsAt(rate, total + kMaxBlock);
    int64_t pos = 0, blockNo = 0;
    VstTimeInfo info;
    while (pos < total) {
        const int32_t n = plan.sizes[static_cast<size_t>(blockNo) % plan.sizes.size()];
        Mismatch m = pair.block(sig.left, sig.right, pos,
                                n, timeFor(transport, pos, blockNo, rate, info));
        if (m.found)
            return m;
        pos += std::max(n, 0);
        ++blockNo;
    }
    if (firings)
        *firings = pair.model().getFirings();
    return Mismatch{};
}

bool usesAudioTrigger(int32_t program)
{
    return reference::kFactoryPrograms[program].values[PM::kTrigSource] == 0.25f;
}

class FactoryProgramReference : public ::testing::TestWithParam<int32_t> {};

// Every factory program, every rate, block plan, everyday transport and input layout.
TEST_P(FactoryProgramReference, MatchesTheReferenceBitForBit)
{
    const int32_t program = GetParam();
    const bool synced = reference::kFactoryPrograms[program].values[PM::kTempoSync] > 0.5f;
    int failures = 0;
    for (double rate : kRates)
        for (const BlockPlan& plan : kPlans)
            for (Transport t : {Transport::kPlaying, Transport::kNoTimeInfo, Transport::kPreRoll,
                                Transport::kDropouts})
                for (bool mono : {false, true}) {
                    if (plan.sizes[0] > 1000 && t != Transport::kPlaying)
                        continue;  // the large blocks once per rate and layout are enough
                    // A free-running program never asks for the time: two transports will do.
                    if (!synced && t != Transport::kPlaying && t != Transport::kNoTimeInfo)
                        continue;
                    int64_t firings = 0;
                    const Mismatch m = runScenario(program, rate, plan, t, mono, 1.0, &firings);
                    if (usesAudioTrigger(program) && !m.found) {
                        EXPECT_GE(firings, 1) << describe(program, rate, plan, t, mono);
                    }
                    if (m.found && ++failures <= 8)
                        ADD_FAILURE() << describe(program, rate, plan, t, mono) << ": " << m.text;
                }
    EXPECT_EQ(failures, 0) << "scenarios that differ from the reference";
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, FactoryProgramReference,
                         ::testing::Range(0, reference::kNumPrograms));

// A song position beyond 2^31 beats: the fraction of the position still places the phase
// (a conversion through a 32-bit integer would overflow there).
TEST(EngineReference, HugeSongPositionKeepsTheFractionalPhase)
{
    int failures = 0;
    for (int32_t program : {0, 3, 5, 10, 15})
        for (double rate : kRates) {
            const Mismatch m =
                runScenario(program, rate, kPlans[kOddPlan], Transport::kHugePosition, false, 0.5);
            if (m.found && ++failures <= 8)
                ADD_FAILURE() << describe(program, rate, kPlans[kOddPlan], Transport::kHugePosition,
                                          false)
                              << ": " << m.text;
        }
    EXPECT_EQ(failures, 0);
}

// Input and output buffers shared, as many hosts run effects.
TEST(EngineReference, InPlaceBuffersMatch)
{
    int failures = 0;
    for (int32_t program = 0; program < reference::kNumPrograms; ++program)
        for (bool mono : {false, true}) {
            const Mismatch m = runScenario(program, 44100.0, kPlans[kOddPlan], Transport::kPlaying, mono,
                                           0.5, nullptr, true);
            if (m.found && ++failures <= 8)
                ADD_FAILURE() << describe(program, 44100.0, kPlans[kOddPlan], Transport::kPlaying, mono)
                              << " in place: " << m.text;
        }
    EXPECT_EQ(failures, 0);
}

// Short envelopes, so the audio trigger fires again and again, also where the envelope
// ends and a crossing arrive close together, with and without counting and alternation.
TEST(EngineReference, DenseAudioTriggersMatch)
{
    const Settings variants[] = {
        {{PM::kTrigAttack, 0.0f}, {PM::kTrigTime, 0.0f}, {PM::kTrigDecay, 0.0f}},
        {{PM::kTrigAttack, 0.0002f}, {PM::kTrigTime, 0.0f}, {PM::kTrigDecay, 0.0f},
         {PM::kTrigCount, 0.1f}, {PM::kTrigInvert, 1.0f}, {PM::kTrigThreshold, 0.6f}},
    };
    int failures = 0;
    for (int32_t program : {1, 13})
        for (const Settings& settings : variants)
            for (double rate : kRates)
                for (const BlockPlan& plan : kPlans)
                    for (bool mono : {false, true}) {
                        int64_t firings = 0;
                        const Mismatch m = runScenario(program, rate, plan, Transport::kPlaying,
                                                       mono, 1.0, &firings, false, false, settings);
                        if (!m.found) {
                            // Five bursts a second; the second variant counts three per firing.
                            EXPECT_GE(firings, &settings == variants ? 4 : 1)
                                << describe(program, rate, plan, Transport::kPlaying, mono);
                        }
                        if (m.found && ++failures <= 8)
                            ADD_FAILURE() << describe(program, rate, plan, Transport::kPlaying, mono)
                                          << " with short envelopes (variant "
                                          << (&settings - variants) << "): " << m.text;
                    }
    EXPECT_EQ(failures, 0);
}

// Input a broken converter or a faulty effect before this one could send.
TEST(EngineReference, WildInputMatches)
{
    int failures = 0;
    for (int32_t program = 0; program < reference::kNumPrograms; ++program)
        for (bool mono : {false, true}) {
            const Mismatch m = runScenario(program, 44100.0, kPlans[kOddPlan], Transport::kPlaying, mono,
                                           0.6, nullptr, false, true);
            if (m.found && ++failures <= 8)
                ADD_FAILURE() << describe(program, 44100.0, kPlans[kOddPlan], Transport::kPlaying, mono)
                              << " with wild input: " << m.text;
        }
    EXPECT_EQ(failures, 0);
}

// A small deterministic generator for the automation scripts.
struct Lcg {
    uint32_t s;
    uint32_t next() { return s = s * 1664525u + 1013904223u; }
    int32_t below(int32_t n) { return static_cast<int32_t>((next() >> 8) % static_cast<uint32_t>(n)); }
    float unit() { return static_cast<float>(next() >> 8) / 16777215.0f; }
};

float scriptedValue(Lcg& rng)
{
    switch (rng.below(5)) {
        case 0: return 0.0f;
        case 1: return 1.0f;
        case 2: return 0.5f;
        default: return rng.unit();
    }
}

// Parameter and program changes between blocks: every index's effect on the engine, the
// program bank remembering edits, and parameter read-back, from each factory program.
TEST(EngineReference, AutomationAndProgramChangesMatch)
{
    int failures = 0;
    for (int32_t program = 0; program < reference::kNumPrograms; ++program)
        for (bool mono : {false, true}) {
            const double rate = 48000.0;
            Pair pair(rate, mono, program);
            ASSERT_TRUE(pair.ok()) << pair.loadError();
            Lcg rng{static_cast<uint32_t>(program * 2 + (mono ? 1 : 0) + 11)};
            const int64_t total = static_cast<int64_t>(2.0 * rate);
            const Signals& sig = signalsAt(rate, total + kMaxBlock);
            const BlockPlan& plan = kPlans[kOddPlan];
            std::string where;
            int64_t pos = 0, blockNo = 0;
            VstTimeInfo info;
            Mismatch m;
            while (pos < total && !m.found) {
                std::ostringstream script;
                const int32_t changes = rng.below(4);
                for (int32_t c = 0; c < changes; ++c) {
                    if (rng.below(12) == 0) {
                        // Now and then a number outside the bank, which must change nothing.
                        const int32_t p = rng.below(reference::kNumPrograms + 2) - 1;
                        pair.setProgram(p);
                        script << " program " << p;
                    } else {
                        // Now and then an index outside 0..15, which must change nothing.
                        const int32_t index = rng.below(19) - 1;
                        const float value = scriptedValue(rng);
                        pair.setParameter(index, value);
                        script << " param " << index << "=" << value;
                    }
                }
                if (!script.str().empty())
                    where = "after" + script.str() + " at sample " + std::to_string(pos);
                const int32_t n = plan.sizes[static_cast<size_t>(blockNo) % plan.sizes.size()];
                m = pair.block(sig.left, sig.right, pos, n,
                               timeFor(Transport::kPlaying, pos, blockNo, rate, info));
                for (int32_t i = 0; i < reference::kNumParams && !m.found; ++i) {
                    const float got = pair.plugin().getParameter(i);
                    const float want = pair.model().getParameter(i);
                    if (bitsOf(got) != bitsOf(want)) {
                        m.found = true;
                        m.text = "getParameter(" + std::to_string(i) + ") = " +
                                 std::to_string(got) + ", expected " + std::to_string(want);
                    }
                }
                if (!m.found && pair.plugin().dispatch(effGetProgram) != pair.model().getProgram()) {
                    m.found = true;
                    m.text = "current program differs";
                }
                pos += std::max(n, 0);
                ++blockNo;
            }
            if (m.found && ++failures <= 8)
                ADD_FAILURE() << "from program " << program << (mono ? " mono" : " stereo")
                              << ", " << where << ": " << m.text;
        }
    EXPECT_EQ(failures, 0);
}

// The bank as the host reads it: names and values of every factory program.
TEST(EngineReference, ProgramBankMatches)
{
    Pair pair(44100.0, false, -1);
    ASSERT_TRUE(pair.ok()) << pair.loadError();
    for (int32_t p = 0; p < reference::kNumPrograms; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(pair.plugin().programNameIndexed(p), pair.model().programName(p));
        pair.setProgram(p);
        EXPECT_EQ(pair.plugin().programName(), pair.model().programName(p));
        for (int32_t i = 0; i < reference::kNumParams; ++i)
            EXPECT_EQ(bitsOf(pair.plugin().getParameter(i)), bitsOf(pair.model().getParameter(i)))
                << "parameter " << i;
    }
}

// Rate and input-layout changes between blocks: the shared clock and every smoother,
// follower and envelope take the new rate; resume picks the mono or stereo path.
TEST(EngineReference, SampleRateAndLayoutChangesMatch)
{
    struct Step {
        double rate;
        bool mono;
    };
    const Step steps[] = {{44100.0, false}, {96000.0, false}, {96000.0, true},
                          {48000.0, true},  {44100.0, false}, {48000.0, false}};
    int failures = 0;
    for (int32_t program = 0; program < reference::kNumPrograms; ++program) {
        Pair pair(steps[0].rate, steps[0].mono, program);
        ASSERT_TRUE(pair.ok()) << pair.loadError();
        int64_t blockNo = 0;
        Mismatch m;
        std::string where;
        for (const Step& step : steps) {
            if (&step != &steps[0])
                pair.restart(step.rate, step.mono);
            where = std::to_string(step.rate) + (step.mono ? " Hz mono" : " Hz stereo");
            const int64_t total = static_cast<int64_t>(0.3 * step.rate);
            const Signals& sig = signalsAt(step.rate, total + kMaxBlock);
            VstTimeInfo info;
            for (int64_t pos = 0; pos < total && !m.found; ++blockNo) {
                const int32_t n = kPlans[kOddPlan].sizes[static_cast<size_t>(blockNo) % kPlans[kOddPlan].sizes.size()];
                m = pair.block(sig.left, sig.right, pos, n,
                               timeFor(Transport::kPlaying, pos, blockNo, step.rate, info));
                pos += std::max(n, 0);
            }
            if (m.found)
                break;
        }
        if (m.found && ++failures <= 8)
            ADD_FAILURE() << "program " << program << " after switching to " << where << ": "
                          << m.text;
    }
    EXPECT_EQ(failures, 0);
}

// MIDI before blocks: note-on triggers (counted, alternating, with the envelope), note
// positions and the pan controller, with the messages that must change nothing mixed in.
TEST(EngineReference, MidiTriggersAndPositionsMatch)
{
    // No learned controllers: the plug-in reads its assignments from an empty folder.
    char folder[] = "/tmp/orbisto-reference-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("ORBISTO_DATA_DIR", folder, 1);

    struct Case {
        int32_t program;
        std::vector<std::pair<int32_t, float>> settings;
    };
    const Case cases[] = {
        {19, {}},                                            // note trig, synced, alternating
        {19, {{PM::kTempoSync, 0.0f}, {PM::kTrigCount, 0.2f}}},  // free, counting
        {22, {{PM::kTrigSource, 0.5f}, {PM::kTrigAttack, 0.0005f}, {PM::kTrigInvert, 1.0f}}},
        {20, {}},                                            // note position
        {21, {}},                                            // pan controller
        {21, {{PM::kTrigAttack, 0.3f}}},                     // slow glide
    };
    int failures = 0;
    for (const Case& c : cases)
        for (double rate : kRates)
            for (bool mono : {false, true}) {
                Pair pair(rate, mono, c.program);
                ASSERT_TRUE(pair.ok()) << pair.loadError();
                for (const auto& setting : c.settings)
                    pair.setParameter(setting.first, setting.second);
                Lcg rng{static_cast<uint32_t>(c.program * 7 + static_cast<int32_t>(rate))};
                const int64_t total = static_cast<int64_t>(1.5 * rate);
                const Signals& sig = signalsAt(rate, total + kMaxBlock);
                VstTimeInfo info;
                Mismatch m;
                int64_t pos = 0, blockNo = 0;
                while (pos < total && !m.found) {
                    // Up to three messages in one list: several note-ons before a
                    // block make a single pending trigger.
                    std::vector<vsthost::MidiMessage> list;
                    const int32_t count = rng.below(2) == 0 ? 1 + rng.below(3) : 0;
                    for (int32_t e = 0; e < count; ++e) {
                        const uint8_t channel = static_cast<uint8_t>(rng.below(16));
                        const uint8_t data1 = static_cast<uint8_t>(rng.below(128));
                        const uint8_t data2 = static_cast<uint8_t>(rng.below(128));
                        const int32_t delta = rng.below(64);
                        switch (rng.below(6)) {
                            case 0: list.push_back({delta, uint8_t(0x90 | channel), data1, data2}); break;
                            case 1: list.push_back({delta, uint8_t(0x90 | channel), data1, 0}); break;
                            case 2: list.push_back({delta, uint8_t(0x80 | channel), data1, data2}); break;
                            case 3: list.push_back({delta, uint8_t(0xB0 | channel), 10, data2}); break;
                            case 4:
                                list.push_back({delta, uint8_t(0xB0 | channel),
                                                uint8_t(rng.below(2) ? 123 : 126), 0});
                                break;
                            default: list.push_back({delta, uint8_t(0xE0 | channel), data1, data2}); break;
                        }
                    }
                    if (!list.empty())
                        pair.midi(list);
                    const int32_t n = kPlans[kOddPlan].sizes[static_cast<size_t>(blockNo) % kPlans[kOddPlan].sizes.size()];
                    m = pair.block(sig.left, sig.right, pos, n,
                                   timeFor(Transport::kPlaying, pos, blockNo, rate, info));
                    pos += std::max(n, 0);
                    ++blockNo;
                }
                // The script must have reached the engine: firings, or a moved position.
                const int32_t source = static_cast<int32_t>(
                    pair.model().parameters().getValue(PM::kTrigSource));
                if (source == 2)
                    EXPECT_GE(pair.model().getFirings(), 2) << "program " << c.program;
                else
                    EXPECT_NE(pair.model().getTargetPan(), 0.5f) << "program " << c.program;
                if (m.found && ++failures <= 8)
                    ADD_FAILURE() << "program " << c.program << " with " << c.settings.size()
                                  << " changed settings at " << rate
                                  << (mono ? " Hz mono: " : " Hz stereo: ") << m.text;
            }
    unsetenv("ORBISTO_DATA_DIR");
    rmdir(folder);
    EXPECT_EQ(failures, 0);
}

}  // namespace
