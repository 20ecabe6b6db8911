// A host rig for the MIDI and trigger tests: Orbisto.so loaded as a host loads
// it, with its assignments folder in a fresh temporary folder, driven with
// constant or switched input, returning the channel gains it applied.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "params/orbisto_parameter_manager.h"
#include "tests/midi/temp_folder.h"
#include "tools/vsthost/vst_host.h"

namespace midi_rig {

using P = OrbistoParameterManager;

// One stretch of input: frames at a constant level on both channels.
struct Stretch {
    int32_t frames;
    float level;
};

// Gains applied per sample (output divided by the constant input).
struct Gains {
    std::vector<float> left, right;
    size_t size() const { return left.size(); }
};

class Rig {
public:
    // assignments: the file content to start with, or null for no file.
    explicit Rig(const char* assignments = nullptr);
    ~Rig();

    vsthost::Plugin& plugin() { return *plugin_; }
    const TempFolder& folder() const { return folder_; }
    std::string assignmentsPath() const;

    // Sets a parameter by its real value (Hz, %, dB, ms, list index, count).
    void set(int32_t index, float value);
    // A free-running sine panner, no triggers, with short envelope times.
    void neutral();

    void send(std::vector<vsthost::MidiMessage> messages);
    Gains run(const std::vector<Stretch>& stretches);
    Gains run(int32_t frames, float level = 1.0f) { return run({{frames, level}}); }

private:
    TempFolder folder_;
    std::unique_ptr<ScopedEnv> dataDir_;
    std::unique_ptr<vsthost::Plugin> plugin_;
    P manager_;
};

// Largest difference between two gain runs from sample `from` on.
float maxDifference(const Gains& a, const Gains& b, size_t from = 0);
// Largest distance of a run's gains from one constant pair.
float maxDistance(const Gains& run, float left, float right, size_t from = 0);

vsthost::MidiMessage noteOn(int note, int velocity, int channel = 0);
vsthost::MidiMessage noteOff(int note);
vsthost::MidiMessage cc(int controller, int value, int channel = 0);

}  // namespace midi_rig
