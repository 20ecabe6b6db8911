// Parsing and checking orbisto-standalone's options: --name value or --name=value.
#include "tools/standalone/standalone_options.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "tools/render/param_resolver.h"

namespace standalone {

namespace {

// A name needs at least one character before the extension: "a.PNG" is lowered to ".png" and
// passes, while ".png" alone (size 4) is refused.
bool endsWithPng(const std::string& path) {
    if (path.size() < 5) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// Leaves *seconds untouched on failure. Text with anything after the number ("5s") is refused, and
// so are inf and nan, which strtod would otherwise accept.
bool parseSeconds(const std::string& text, double* seconds) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) return false;
    *seconds = value;
    return true;
}

}  // namespace

// Each option is matched and stored in one pass over argv, and the first problem stops the parse.
// The checks that need the whole command line run after the loop.
bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
    // Options that only mean something with --jack, in the order met.
    std::vector<std::string> liveOnly;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // Only arguments that start with "--" are split, and only at the first '='. So
        // "--set=gain=0.5" gives "--set" with "gain=0.5", while "-h=1" stays whole and is reported
        // as unknown.
        const size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Without an inline value, this takes the next argument whatever it looks like. "--plugin
        // --jack" therefore sets the plug-in path to "--jack". An inline "--plugin=" yields an
        // empty value.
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
        // Flags accept only the bare form, so "--jack=1" fails with "takes no value".
        auto flag = [&](bool* out) {
            if (hasValue) {
                *error = arg + " takes no value";
                return false;
            }
            *out = true;
            return true;
        };
        // PORT... : the values up to the next option (one with --name=PORT).
        auto takePorts = [&](std::vector<std::string>* out) {
            if (hasValue) {
                out->push_back(value);
            } else {
                while (i + 1 < argc && argv[i + 1][0] != '-') out->push_back(argv[++i]);
            }
            // A "--connect-out=" with nothing after the '=' pushes an empty name and is refused
            // here.
            if (out->empty() || out->back().empty()) {
                *error = arg + " needs one or more JACK port names (see --help)";
                return false;
            }
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            o->help = true;
        } else if (arg == "--plugin") {
            if (!take(&o->plugin)) return false;
        } else if (arg == "--program") {
            if (!take(&o->program)) return false;
        } else if (arg == "--set") {
            std::string assignment;
            // The assignment must pass render::checkAssignment, which is handed *error, before it
            // is kept. Repeats are stored in command-line order.
            if (!take(&assignment) || !render::checkAssignment(assignment, error)) return false;
            o->sets.push_back(assignment);
        } else if (arg == "--screenshot") {
            if (!take(&o->screenshot)) return false;
        } else if (arg == "--after") {
            std::string text;
            if (!take(&text)) return false;
            if (!parseSeconds(text, &o->after) || o->after < 0.0 || o->after > kMaxAfterSeconds) {
                *error = "--after takes seconds from 0 to 3600, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--jack") {
            if (!flag(&o->jack)) return false;
        } else if (arg == "--mono") {
            if (!flag(&o->live.mono)) return false;
            liveOnly.push_back(arg);
        } else if (arg == "--auto-connect") {
            if (!flag(&o->live.autoConnect)) return false;
            liveOnly.push_back(arg);
        } else if (arg == "--client-name") {
            if (!take(&o->live.clientName)) return false;
            liveOnly.push_back(arg);
        } else if (arg == "--connect-in") {
            if (!takePorts(&o->live.connectIn)) return false;
            liveOnly.push_back(arg);
        } else if (arg == "--connect-out") {
            if (!takePorts(&o->live.connectOut)) return false;
            liveOnly.push_back(arg);
        } else {
            *error = "unknown option \"" + std::string(argv[i]) + "\" (see --help)";
            return false;
        }
    }
    // With --help, the cross-checks below are skipped, so "--help --after 5" succeeds. Unknown
    // options and bad values met in the loop still fail.
    if (o->help) return true;
    // --screenshot and --after must come together. Either one alone is rejected by this check or
    // the next.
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
    // For "--mono --client-name x" without --jack, the message names "--mono".
    if (!o->jack && !liveOnly.empty()) {
        *error = liveOnly.front() + " needs --jack";
        return false;
    }
    // This runs whether or not --client-name was given. Without that option, the JackSettings
    // default must be non-empty and free of ':', or every command line fails here.
    if (o->live.clientName.empty() || o->live.clientName.find(':') != std::string::npos) {
        *error = "--client-name needs a name without ':', not \"" + o->live.clientName + "\"";
        return false;
    }
    // Both options pick where the outputs go, so at most one may be given.
    if (o->live.autoConnect && !o->live.connectOut.empty()) {
        *error = "--auto-connect and --connect-out both say where the outputs go; give one";
        return false;
    }
    // With --mono and "--connect-in a b", inputs is 1 and the error reads "names 2 ports; the
    // client has 1 input".
    const size_t inputs = o->live.mono ? 1 : 2;
    if (o->live.connectIn.size() > inputs) {
        *error = "--connect-in names " + std::to_string(o->live.connectIn.size()) +
                 " ports; the client has " + std::to_string(inputs) +
                 (inputs == 1 ? " input" : " inputs");
        return false;
    }
    if (o->live.connectOut.size() > 2) {
        *error = "--connect-out names " + std::to_string(o->live.connectOut.size()) +
                 " ports; the client has 2 outputs";
        return false;
    }
    return true;
}

// Returns a string literal with static storage, so the caller neither frees nor copies it.
const char* usageText() {
    return "Usage: orbisto-standalone [options]\n"
           "\n"
           "Opens the plug-in's editor in a window of its own. Without --jack it plays\n"
           "the built-in demo loop through the plug-in in real time, with a moving\n"
           "transport and the demo's MIDI notes (no sound device is used). With --jack\n"
           "it runs the plug-in live as a client of a running JACK server (or of\n"
           "PipeWire through pw-jack). Close the window or press Ctrl+C to quit.\n"
           "\n"
           "Options:\n"
           "  --plugin PATH        the VST 2.4 plug-in to load (default: Orbisto.so of\n"
           "                       this build, or the one installed beside this program)\n"
           "  --program N|NAME     start with this program: its number from 0, or its name\n"
           "  --set NAME=VALUE     set a parameter after the program, as orbisto-render\n"
           "                       takes it (repeatable, applied in order)\n"
           "  --screenshot FILE.png --after SECONDS\n"
           "                       save the window as a picture after that long and exit\n"
           "  --help               show this text\n"
           "\n"
           "Live audio (JACK):\n"
           "  --jack               two audio inputs, two outputs and a MIDI input on the\n"
           "                       JACK server; tempo sync follows its transport\n"
           "  --mono               one audio input, through the effect's mono path\n"
           "  --client-name NAME   the client's name on the server (default Orbisto)\n"
           "  --connect-in PORT... connect these ports to the inputs, in order (one port\n"
           "                       feeds every input)\n"
           "  --connect-out PORT...\n"
           "                       connect the outputs to these ports, in order (one port\n"
           "                       takes both outputs)\n"
           "  --auto-connect       connect the outputs to the server's playback ports\n"
           "\n"
           "Exit status: 0 closed, 2 bad command line, 4 screenshot not written,\n"
           "5 plug-in, 7 no display or window, 8 no JACK server, a failed connection,\n"
           "or the server stopped.\n";
}

}  // namespace standalone
