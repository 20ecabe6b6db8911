// The command line of orbisto-standalone.
#pragma once

#include <string>
#include <vector>

#include "tools/standalone/jack_settings.h"

namespace standalone {

// Exit codes, as orbisto-render's where they mean the same.
enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 2,    // bad option or value, unknown program
    kExitOutput = 4,   // the screenshot cannot be written
    kExitPlugin = 5,   // the plug-in cannot be loaded, or has no editor
    kExitDisplay = 7,  // no X display, or the window or editor cannot open
    kExitAudio = 8,    // no JACK server, the client or a connection cannot be made, or the server stopped
};

constexpr double kMaxAfterSeconds = 3600.0;

struct Options {
    std::string plugin;      // empty: the built-in default
    std::string program;     // number or name; empty: the plug-in's own
    std::string screenshot;  // a .png to save the window into, then exit
    double after = -1.0;     // seconds before the screenshot
    std::vector<std::string> sets;  // NAME=VALUE, applied in order after the program
    bool help = false;

    // Live audio through a JACK server instead of the demo loop.
    bool jack = false;
    JackSettings live;
};

// Fills *options from argv. On a bad command line answers false and one line in *error.
bool parseOptions(int argc, char** argv, Options* options, std::string* error);

const char* usageText();

}  // namespace standalone
