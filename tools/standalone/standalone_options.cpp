// Parsing and checking orbisto-standalone's options: --name value or --name=value.
#include "tools/standalone/standalone_options.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace standalone {

namespace {

bool endsWithPng(const std::string& path) {
    if (path.size() < 5) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

bool parseSeconds(const std::string& text, double* seconds) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) return false;
    *seconds = value;
    return true;
}

}  // namespace

bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        const size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto take = [&](std::string* out) {
            if (!hasValue) {
                if (i + 1 >= argc) {
                    *error = arg + " needs a value (see --help)";
                    return false;
                }
                value = argv[++i];
            }
            *out = value;
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            o->help = true;
        } else if (arg == "--plugin") {
            if (!take(&o->plugin)) return false;
        } else if (arg == "--program") {
            if (!take(&o->program)) return false;
        } else if (arg == "--screenshot") {
            if (!take(&o->screenshot)) return false;
        } else if (arg == "--after") {
            std::string text;
            if (!take(&text)) return false;
            if (!parseSeconds(text, &o->after) || o->after < 0.0 || o->after > kMaxAfterSeconds) {
                *error = "--after takes seconds from 0 to 3600, not \"" + text + "\"";
                return false;
            }
        } else {
            *error = "unknown option \"" + std::string(argv[i]) + "\" (see --help)";
            return false;
        }
    }
    if (o->help) return true;
    if (!o->screenshot.empty() && o->after < 0.0) {
        *error = "--screenshot needs --after SECONDS";
        return false;
    }
    if (o->screenshot.empty() && o->after >= 0.0) {
        *error = "--after needs --screenshot FILE.png";
        return false;
    }
    if (!o->screenshot.empty() && !endsWithPng(o->screenshot)) {
        *error = "the screenshot is written as PNG: name it FILE.png, not \"" + o->screenshot + "\"";
        return false;
    }
    return true;
}

const char* usageText() {
    return "Usage: orbisto-standalone [options]\n"
           "\n"
           "Opens the plug-in's editor in a window of its own and plays the built-in\n"
           "demo loop through the plug-in in real time, with a moving transport and the\n"
           "demo's MIDI notes (no sound device is used). Close the window to quit.\n"
           "\n"
           "Options:\n"
           "  --plugin PATH        the VST 2.4 plug-in to load (default: Orbisto.so of\n"
           "                       this build, or the one installed beside this program)\n"
           "  --program N|NAME     start with this program: its number from 0, or its name\n"
           "  --screenshot FILE.png --after SECONDS\n"
           "                       save the window as a picture after that long and exit\n"
           "  --help               show this text\n";
}

}  // namespace standalone
