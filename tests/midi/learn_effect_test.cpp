// MIDI learn in the effect object: learn sequences and the file they leave,
// damaged files at construction, several instances, closing right after a learn,
// and the trigger counter and alternation as the effect holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assignments_writer.h"
#include "engine/orbisto.h"
#include "params/orbisto_parameter_manager.h"
#include "tests/midi/temp_folder.h"

namespace {

using P = OrbistoParameterManager;

// Answers audioMasterVersion with a fixed number and every other host request with 0.
intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Reaches what the effect keeps to itself.
class Probe : public Orbisto {
public:
    // Sets a sample rate and resumes so that processReplacing can run straight away.
    Probe() : Orbisto(hostCallback) {
        setSampleRate(44100.0f);
        resume();
    }
    // Reads the effect's current LFO phase atomically.
    double phase() const { return lfoPhase.load(); }
    // Sets the effect's forceGuardedLoop flag. The FastLoop test uses it to run one instance on
    // the other processing path.
    void useObjectLoop() { forceGuardedLoop = true; }
    // Converts a value in the parameter's own units to the normalized form through a separate
    // manager, then sets it the way a host would.
    void setReal(int32_t index, float value) {
        setParameter(index, manager.valueToNormalized(index, value));
    }
    // Delivers MIDI the way a host does, through the dispatcher.
    void midi(const std::vector<std::vector<int>>& messages) {
        std::vector<VstMidiEvent> storage(messages.size());
        // VstEvents ends in a fixed-size pointer array, so the block is sized for the header plus
        // one pointer per message. The storage vector must outlive the dispatcher call, since the
        // pointers point into it.
        std::vector<char> block(sizeof(VstEvents) + messages.size() * sizeof(VstEvent*));
        auto* events = reinterpret_cast<VstEvents*>(block.data());
        events->numEvents = static_cast<int32_t>(messages.size());
        for (size_t i = 0; i < messages.size(); ++i) {
            storage[i] = VstMidiEvent{};
            storage[i].type = kVstMidiType;
            storage[i].byteSize = sizeof(VstMidiEvent);
            // Only the three data bytes are copied. Casting to char keeps bits above 7, which lets
            // tests send bytes with the top bit set.
            for (size_t b = 0; b < 3; ++b) storage[i].midiData[b] = static_cast<char>(messages[i][b]);
            events->events[i] = reinterpret_cast<VstEvent*>(&storage[i]);
        }
        // Goes through effProcessEvents, so MIDI takes the same route it takes from a real host.
        getAeffect()->dispatcher(getAeffect(), effProcessEvents, 0, 0, events, 0.0f);
    }
    // Control change on the first channel. The value defaults to 64.
    void cc(int controller, int value = 64) { midi({{0xB0, controller, value}}); }
    void process(int32_t frames, float level = 0.0f) {
        // Inputs and outputs are all filled with `level`. Only the inputs matter, because
        // processReplacing writes the outputs.
        std::vector<float> l(static_cast<size_t>(frames), level), r(l), ol(l), orr(l);
        float* ins[2] = {l.data(), r.data()};
        float* outs[2] = {ol.data(), orr.data()};
        processReplacing(ins, outs, frames);
    }

private:
    P manager;
};

class LearnInEffect : public ::testing::Test {
protected:
    // lastLearnController is shared by every instance, so an armed controller left by one test
    // would otherwise complete a learn in the next.
    void SetUp() override { lastLearnController.store(kNoLearnController); }
    std::string file() const { return folder / "Orbisto MIDI Assignments.txt"; }

    TempFolder folder;
    // Declared after `folder` so the path exists when the variable is set. Every effect in these
    // tests then reads and writes the file inside that folder.
    ScopedEnv dataDir{"ORBISTO_DATA_DIR", folder.path().c_str()};
};

}  // namespace

TEST_F(LearnInEffect, SequencesLeaveTheirFile) {
    struct Step {
        char kind;  // 'L' startMidiLearn(arg), 'C' control change arg, 'B' process a block
        int arg;
    };
    struct Case {
        const char* name;
        const char* before;  // file content at construction, or null
        std::vector<Step> steps;
        const char* after;   // file content after closing, or null for no file
    };
    // Worked cases. A learn completes only when the same controller arrives twice in a row. Saves
    // are ordered by controller, so "2 7" precedes "0 74". Asking twice for parameter 2 forgets
    // every pair of that parameter, leaving "3 9". In the damaged file, junk tokens, the −1 pair
    // and the stray "x" drop out, and 200 becomes −56. The save then sorts by controller: −56, 7,
    // 8, 9.
    const std::vector<Case> cases = {
        {"one message only arms", nullptr, {{'L', 2}, {'C', 7}}, nullptr},
        {"7 7", nullptr, {{'L', 2}, {'C', 7}, {'C', 7}}, "2 7\n"},
        {"7 8 8", nullptr, {{'L', 2}, {'C', 7}, {'C', 8}, {'C', 8}}, "2 8\n"},
        {"the same pair twice", "2 7\n", {{'L', 2}, {'C', 7}, {'C', 7}}, "2 7\n"},
        {"learned in controller order", nullptr,
         {{'L', 0}, {'C', 74}, {'C', 74}, {'L', 2}, {'C', 7}, {'C', 7}}, "2 7\n0 74\n"},
        {"forget", "2 7\n2 9\n3 9\n", {{'L', 2}, {'L', 2}}, "3 9\n"},
        {"forget lands with the next block", "2 7\n", {{'L', 2}, {'L', 2}, {'B', 64}}, ""},
        {"123 and 126 cannot be learned", nullptr,
         {{'L', 2}, {'C', 123}, {'C', 123}, {'C', 126}, {'C', 126}}, nullptr},
        {"damaged file is cleaned on the next save", "junk\n3 -1\n1 200\n4 9 x\n2 7\n",
         {{'L', 5}, {'C', 8}, {'C', 8}}, "1 -56\n2 7\n5 8\n4 9\n"},
    };
    for (const Case& c : cases) {
        TempFolder own;
        // Each case gets its own folder so files never carry over between cases.
        ScopedEnv dir("ORBISTO_DATA_DIR", own.path().c_str());
        const std::string path = own / "Orbisto MIDI Assignments.txt";
        if (c.before) writeText(path, c.before);
        // Clears any controller a previous case left armed.
        lastLearnController.store(kNoLearnController);
        {
            Probe effect;
            for (const Step& s : c.steps) {
                if (s.kind == 'L') effect.startMidiLearn(s.arg);
                else if (s.kind == 'C') effect.cc(s.arg);
                else effect.process(s.arg);
            }
        }  // closed at once: whatever was learned must be on disk now
        if (c.after) {
            EXPECT_EQ(readText(path), c.after) << c.name;
        } else {
            // With no expected content, a file must exist afterwards only if the case wrote one
            // before. An unfinished learn writes nothing.
            EXPECT_EQ(exists(path), c.before != nullptr) << c.name;
        }
        // Exactly the file, or nothing at all. No temporary file may be left beside it.
        EXPECT_EQ(folderEntries(own.path()).size(), exists(path) ? 1u : 0u) << c.name << ": stray files";
    }
}

TEST_F(LearnInEffect, LearnedControllerDrivesItsParameter) {
    Probe effect;
    // kDepth starts at a non-zero value, so a learn that moved the parameter would show up below.
    effect.startMidiLearn(P::kDepth);
    EXPECT_EQ(effect.getLearnState(), 1);
    // Learn state 1 means a learn is under way. Two messages from controller 7 complete it, and
    // the state returns to 0.
    effect.cc(7, 0);
    effect.cc(7, 0);
    EXPECT_EQ(effect.getLearnState(), 0);
    EXPECT_NE(effect.getParameter(P::kDepth), 0.0f) << "learning moves nothing";
    effect.cc(7, 0);
    EXPECT_EQ(effect.getParameter(P::kDepth), 0.0f);
    // The top bits are masked away, leaving controller 7 with value 127, which maps to the full
    // normalized value of 1.0.
    effect.cc(7 | 0x80, 127 | 0x80);  // top bits are not MIDI data
    EXPECT_EQ(effect.getParameter(P::kDepth), 1.0f);
}

// `older` exists before the learn and `second` after it. Only an instance built after the learned
// map was saved picks it up.
TEST_F(LearnInEffect, NewInstancesReadWhatOthersLearned) {
    Probe first;
    Probe older;
    first.startMidiLearn(P::kDepth);
    first.cc(21);
    first.cc(21);
    Probe second;  // created right after the learn, while the first lives on
    second.cc(21, 0);
    EXPECT_EQ(second.getParameter(P::kDepth), 0.0f);
    older.cc(21, 0);
    EXPECT_NE(older.getParameter(P::kDepth), 0.0f) << "existing instances keep their own map";
}

// A session with dozens of instances: they share one writer thread, and the
// last learn of each still reaches the shared file.
TEST_F(LearnInEffect, InstancesShareOneWriterThread) {
    // Thread count before any effect exists. The count after they are all destroyed must match it.
    const size_t before = folderEntries("/proc/self/task").size();
    {
        std::vector<std::unique_ptr<Probe>> effects;
        for (int i = 0; i < 40; ++i) effects.push_back(std::make_unique<Probe>());
        EXPECT_LE(folderEntries("/proc/self/task").size(), before + 1);
        effects[17]->startMidiLearn(P::kBias);
        effects[17]->cc(33);
        effects[17]->cc(33);
    }
    EXPECT_EQ(folderEntries("/proc/self/task").size(), before);
    // Only instance 17 learned anything, and its pair reaches the shared file after all forty
    // close. kBias appears in the file as parameter 5.
    EXPECT_EQ(readText(file()), "5 33\n");
}

// Sixteen learns in a row, then an immediate close. Every pair must be on disk, and controllers
// 20..35 rise with the parameters, so controller order equals loop order.
TEST_F(LearnInEffect, ManyLearnsThenImmediateClose) {
    std::string expected;
    {
        Probe effect;
        for (int p = 0; p < 16; ++p) {
            effect.startMidiLearn(p);
            effect.cc(20 + p);
            effect.cc(20 + p);
            expected += std::to_string(p) + " " + std::to_string(20 + p) + "\n";
        }
    }
    EXPECT_EQ(readText(file()), expected);
}

TEST_F(LearnInEffect, HugeFileLoadsAndSavesBounded) {
    // 300 controllers (some alike as bytes, one of them -1) by 20 parameter
    // numbers (four the effect does not have), every pair ten times over.
    std::string text;
    // 10 × 300 × 20 = 60000 lines. As signed bytes, controllers 0..299 give only 256 distinct
    // values, and 255 becomes −1, which is dropped. That leaves 255 usable controllers.
    for (int round = 0; round < 10; ++round)
        for (int c = 0; c < 300; ++c)
            for (int p = 0; p < 20; ++p) text += std::to_string(p) + " " + std::to_string(c) + "\n";
    writeText(file(), text);
    {
        Probe effect;
        effect.startMidiLearn(0);
        // The second request for parameter 0 forgets it. That forces a save of the whole loaded
        // map.
        effect.startMidiLearn(0);  // forget parameter 0, forcing a save
    }
    const std::string saved = readText(file());
    // Every distinct pair of an existing parameter survives once, in controller order.
    size_t lines = 0;
    for (char ch : saved) lines += ch == '\n';
    // Of the 20 parameter numbers, 16 exist and parameter 0 is forgotten, leaving 15. 255
    // controllers × 15 = 3825 lines, with duplicates collapsed.
    EXPECT_EQ(lines, 255u * 15u);
    // The lowest controller is 128, stored as −128. Parameter 1 comes first among its pairs
    // because insertion order is kept within a controller and 0 is gone.
    EXPECT_EQ(saved.substr(0, 7), "1 -128\n");
}

TEST_F(LearnInEffect, TriggerCountShowsProgress) {
    Probe effect;
    // Trigger source 2 is the setting that the note-on messages below drive.
    effect.setReal(P::kTrigSource, 2);
    effect.setReal(P::kTrigCount, 3);
    std::vector<int> counters;
    for (int i = 0; i < 4; ++i) {
        effect.midi({{0x90, 60, 100}});
        effect.process(16);
        counters.push_back(effect.getTrigCounter());
    }
    // With a count of 3, the counter steps 1, 2, then wraps to 0 on the third note and to 1 on the
    // fourth.
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(effect.getTrigCount(), 3);
}

TEST_F(LearnInEffect, TrigInvertStartsAlternateFiringsHalfACycleApart) {
    Probe effect;
    effect.setReal(P::kTempoSync, 0);
    effect.setReal(P::kRate, 0.01f);
    effect.setReal(P::kStartPhase, 0);
    effect.setReal(P::kTrigSource, 2);
    effect.setReal(P::kTrigCount, 1);
    effect.setReal(P::kTrigInvert, 1);
    effect.process(1000);
    // One sample advances the phase by rate ÷ sample rate = 0.01 / 44100. After each one-sample
    // block, the phase is therefore the starting value plus this step.
    const double step = 0.01 / 44100.0;
    // With Trig Invert on and a count of 1, successive firings start alternately at 0.5 and 0.0.
    for (double expected : {0.5, 0.0, 0.5, 0.0}) {
        effect.midi({{0x90, 60, 100}});
        effect.process(1);
        EXPECT_NEAR(effect.phase(), expected + step, 1e-6);
    }
    // Without Trig Invert every firing starts at Start Phase - 0.5, wrapped.
    effect.setReal(P::kTrigInvert, 0);
    for (int i = 0; i < 2; ++i) {
        effect.midi({{0x90, 60, 100}});
        effect.process(1);
        EXPECT_NEAR(effect.phase(), 0.5 + step, 1e-6);
    }
}

TEST_F(LearnInEffect, FastLoopTakesTheSameAudioTriggers) {
    // Bursts of several lengths and levels around the threshold, with gaps of
    // several lengths, so triggers are taken, refused by the gate and refused
    // by a running envelope.
    std::vector<float> left, right;
    // A fixed-seed linear congruential generator, so the input is the same on every run. seed >> 8
    // keeps 24 bits; dividing by 2^24 gives [0, 1), and ×2 − 1 maps that to [−1, 1).
    uint32_t seed = 7;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * 2.0f - 1.0f;
    };
    for (int burst = 0; burst < 60; ++burst) {
        // Burst lengths run from 50 to 949 samples and gaps from 20 to 3019, varied by stepping
        // through residues. Levels run from 0.3 to 0.8.
        const int loud = 50 + (burst * 37) % 900, gap = 20 + (burst * 53) % 3000;
        const float level = 0.3f + 0.1f * static_cast<float>(burst % 6);
        for (int i = 0; i < loud; ++i) {
            left.push_back(level * noise());
            // Every third burst is silent on the right channel, so one-sided input is covered.
            right.push_back(burst % 3 == 0 ? 0.0f : level * noise());
        }
        for (int i = 0; i < gap; ++i) {
            left.push_back(0.01f * noise());
            right.push_back(0.01f * noise());
        }
    }
    // Count 1 fires on every trigger. Count 3 also exercises the counter's wrap.
    for (int count : {1, 3}) {
        Probe fast, object;
        object.useObjectLoop();
        for (Probe* p : {&fast, &object}) {
            p->setReal(P::kTrigSource, 1);
            p->setReal(P::kTrigThreshold, -6.0f);
            p->setReal(P::kTrigAttack, 2.0f);
            p->setReal(P::kTrigTime, 15.0f);
            p->setReal(P::kTrigDecay, 100.0f);
            p->setReal(P::kTrigCount, static_cast<float>(count));
        }
        const size_t block = 300;
        std::vector<float> outs[2][2];
        for (size_t start = 0; start < left.size(); start += block) {
            const size_t n = std::min(block, left.size() - start);
            int which = 0;
            for (Probe* p : {&fast, &object}) {
                // Each probe gets a fresh copy of the same slice, so both start every block from
                // identical input.
                std::vector<float> l(left.begin() + start, left.begin() + start + n);
                std::vector<float> r(right.begin() + start, right.begin() + start + n);
                std::vector<float> ol(n), orr(n);
                float* ins[2] = {l.data(), r.data()};
                float* o[2] = {ol.data(), orr.data()};
                p->processReplacing(ins, o, static_cast<int32_t>(n));
                outs[which][0].insert(outs[which][0].end(), ol.begin(), ol.end());
                outs[which][1].insert(outs[which][1].end(), orr.begin(), orr.end());
                ++which;
            }
            // The counters are compared after every block. The first divergence stops the test and
            // reports where it happened.
            ASSERT_EQ(fast.getTrigCounter(), object.getTrigCounter()) << "count " << count << " at " << start;
        }
        // The outputs must match exactly, not approximately.
        EXPECT_EQ(outs[0][0], outs[1][0]) << "count " << count;
        EXPECT_EQ(outs[0][1], outs[1][1]) << "count " << count;
    }
}
