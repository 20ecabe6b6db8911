// The command line of orbisto-standalone.
#pragma once

#include <string>

namespace standalone {

// Exit codes, as orbisto-render's where they mean the same.
enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 2,    // bad option or value, unknown program
    kExitOutput = 4,   // the screenshot cannot be written
    kExitPlugin = 5,   // the plug-in cannot be loaded, or has no editor
    kExitDisplay = 7,  // no X display, or the window or editor cannot open
};

constexpr double kMaxAfterSeconds = 3600.0;

struct Options {
    std::string plugin;      // empty: the built-in default
    std::string program;     // number or name; empty: the plug-in's own
    std::string screenshot;  // a .png to save the window into, then exit
    double after = -1.0;     // seconds before the screenshot
    bool help = false;
};

// Fills *options from argv. On a bad command line answers false and one line in *error.
bool parseOptions(int argc, char** argv, Options* options, std::string* error);

const char* usageText();

}  // namespace standalone
