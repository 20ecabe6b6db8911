// The command line of orbisto-render: what the user asked for, checked for range.
#pragma once

#include <string>
#include <vector>

namespace render {

// Exit codes: scripts can tell a typo from a missing file from a broken plug-in.
enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 2,          // bad option, value out of range, unknown program or parameter
    kExitInput = 3,          // input audio missing, unreadable, unsupported or too many channels
    kExitOutput = 4,         // output (audio or plot) cannot be written or has no known type
    kExitPlugin = 5,         // the plug-in cannot be loaded
    kExitMidi = 6,           // the MIDI file cannot be read
};

constexpr int kMinBlock = 1;
constexpr int kMaxBlock = 16384;
constexpr double kMinRate = 8000.0;
constexpr double kMaxRate = 384000.0;
constexpr double kMinTempo = 10.0;
constexpr double kMaxTempo = 999.0;

struct RenderOptions {
    std::string plugin;         // empty: the built-in default
    std::string input;          // empty: the built-in demo signal
    std::string output;
    std::string program;        // number or name; empty: leave the plug-in's current one
    std::vector<std::string> sets;  // NAME=VALUE, applied in order after the program
    double tempo = 120.0;
    double startBeat = 0.0;
    bool transport = true;
    std::string midi;
    int block = 512;
    double rate = 44100.0;
    bool rateGiven = false;
    bool mono = false;
    bool floatOutput = false;
    std::string plot;
    bool listPrograms = false;
    bool listParams = false;
    std::string writeDemoMidi;  // writes the demo's MIDI part and exits
    bool help = false;
};

// Fills *options from argv. On a bad command line answers false and one line in *error.
bool parseOptions(int argc, char** argv, RenderOptions* options, std::string* error);

const char* usageText();

}  // namespace render
