// One script of input, blocks, transport, MIDI and port changes, played once
// through Orbisto.so in the project's VST 2.4 host and once through an LV2
// plug-in, so the two outputs can be compared sample for sample.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/lv2/lv2_rig.h"

namespace twin {

struct Locate {
    int64_t frame;  // a block start
    double beat;    // quarter notes
    float speed;
};

struct MidiAt {
    int64_t frame;
    uint8_t status, data1, data2;
};

// A port moved at a block start, in the LV2 port's own units.
struct PortChange {
    int64_t frame;
    uint32_t port;
    float value;
};

struct Script {
    double rate = 44100.0;
    int64_t frames = 44100;
    std::vector<uint32_t> blockPattern{512};
    bool transport = true;  // false: no time info, no time:Position
    float tempo = 120.0f;
    std::vector<Locate> locates;
    std::vector<MidiAt> midi;
    std::vector<PortChange> changes;
    bool mono = false;

    // The block starts the pattern gives, in order.
    std::vector<int64_t> blockStarts() const;
};

struct Audio {
    std::vector<float> left, right;
};

// The demo loop (left channel only for mono).
void demoInput(const Script& script, std::vector<float>* left, std::vector<float>* right);

// A script with the usual transport, a relocation, a stop, MIDI notes and
// controller 10 throughout, and a few port changes.
Script busyScript(bool mono);

// Orbisto.so after program `program` (-1: none), port changes applied as the
// LV2 plug-in applies them.
Audio renderVst(const Script& script, int program);
// How the LV2 host treats the plug-in beyond the script.
struct Lv2Setup {
    bool uridMap = true;
    std::vector<uint32_t> unconnected;  // ports left unconnected
    bool inPlace = false;               // the outputs are the inputs' buffers
};
// The LV2 plug-in after the preset of `program` (-1: none).
Audio renderLv2(lv2rig::World& world, const Script& script, int program,
                const Lv2Setup& setup = Lv2Setup());

// Where two renders first differ, or an empty text when they are identical.
std::string firstDifference(const Audio& a, const Audio& b);

std::string presetUri(bool mono, int program);

}  // namespace twin
