// The host rig shared by the MIDI and trigger tests.
#include "tests/midi/midi_rig.h"

#include <algorithm>
#include <cmath>

namespace midi_rig {

// Points the plugin's data folder variable at this rig's fresh temporary folder before the plugin
// is loaded, so its assignments file is read and written there; writing the given text first lets
// a test start from an existing map.
Rig::Rig(const char* assignments) {
    dataDir_ = std::make_unique<ScopedEnv>("ORBISTO_DATA_DIR", folder_.path().c_str());
    if (assignments) writeText(assignmentsPath(), assignments);
    std::string error;
    plugin_ = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    // On a failed load the test is marked failed and the constructor returns with plugin_ null;
    // only the destructor checks for that.
    if (!plugin_) {
        ADD_FAILURE() << error;
        return;
    }
    // The second argument matches the 512-frame blocks that run hands to processReplacing.
    plugin_->start(44100.0, 512);
}

Rig::~Rig() {
    if (plugin_) plugin_->close();
}

std::string Rig::assignmentsPath() const { return folder_ / "Orbisto MIDI Assignments.txt"; }

// The plugin takes normalized values, so the rig's own parameter manager converts the real value
// first, with the same ranges the plugin uses.
void Rig::set(int32_t index, float value) {
    plugin_->setParameter(index, manager_.valueToNormalized(index, value));
}

void Rig::neutral() {
    set(P::kTempoSync, 0);
    set(P::kRate, 3.0f);
    set(P::kDepth, 100.0f);
    set(P::kStartPhase, 0.0f);
    set(P::kPhaseOffset, 180.0f);
    set(P::kBias, 0.0f);
    set(P::kShape, 0);   // sine
    set(P::kPanLaw, 0);  // equal power
    set(P::kTrigSource, 0);
    set(P::kTrigThreshold, -6.0f);
    set(P::kTrigAttack, 1.0f);
    set(P::kTrigTime, 20.0f);
    set(P::kTrigDecay, 10.0f);
    set(P::kTrigCount, 1);
    set(P::kTrigInvert, 0);
    set(P::kSumInputs, 0);
}

// Messages are handed over at once and take effect in the next block that run processes.
void Rig::send(std::vector<vsthost::MidiMessage> messages) { plugin_->processEvents(messages); }

Gains Rig::run(const std::vector<Stretch>& stretches) {
    // Host-sized blocks regardless of where the input changes, so two inputs
    // are processed in the same blocks.
    std::vector<float> input;
    // Flattens the stretches into one level per sample, e.g. {{4410, 0.1}, {220, 1.0}} gives 4630
    // samples.
    for (const Stretch& s : stretches) input.insert(input.end(), static_cast<size_t>(s.frames), s.level);
    Gains gains;
    const size_t block = 512;
    std::vector<float> l(block), r(block), ol(block), orr(block);
    // The last block may be short: 1100 samples give blocks of 512, 512 and 76.
    for (size_t start = 0; start < input.size(); start += block) {
        const size_t n = std::min(block, input.size() - start);
        std::copy(input.begin() + static_cast<std::ptrdiff_t>(start),
                  input.begin() + static_cast<std::ptrdiff_t>(start + n), l.begin());
        // Both input channels carry the same level.
        std::copy(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(n), r.begin());
        float* ins[2] = {l.data(), r.data()};
        float* outs[2] = {ol.data(), orr.data()};
        plugin_->processReplacing(ins, outs, static_cast<int32_t>(n));
        for (size_t i = 0; i < n; ++i) {
            // Each gain is output over input, so levels are expected to be nonzero.
            gains.left.push_back(ol[i] / l[i]);
            gains.right.push_back(orr[i] / r[i]);
        }
    }
    return gains;
}

// Only the samples both runs have are compared; a `from` past either end gives 0.
float maxDifference(const Gains& a, const Gains& b, size_t from) {
    float worst = 0.0f;
    for (size_t i = from; i < std::min(a.size(), b.size()); ++i)
        worst = std::max({worst, std::fabs(a.left[i] - b.left[i]), std::fabs(a.right[i] - b.right[i])});
    return worst;
}

float maxDistance(const Gains& run, float left, float right, size_t from) {
    float worst = 0.0f;
    for (size_t i = from; i < run.size(); ++i)
        worst = std::max({worst, std::fabs(run.left[i] - left), std::fabs(run.right[i] - right)});
    return worst;
}

vsthost::MidiMessage noteOn(int note, int velocity, int channel) {
    // The channel is ORed into the low four bits of the status byte.
    return {0, static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)};
}
// Always channel 0, with release velocity 64.
vsthost::MidiMessage noteOff(int note) { return {0, 0x80, static_cast<uint8_t>(note), 64}; }
vsthost::MidiMessage cc(int controller, int value, int channel) {
    return {0, static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller),
            static_cast<uint8_t>(value)};
}

}  // namespace midi_rig
