// Parses and range-checks the command line of orbisto-render.
#include "tools/render/render_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace render {

namespace {

// The whole text must be a number: "1e3" gives 1000, while "12abc", "", an overflowing value
// (errno set), inf and nan are rejected. *value is written only on success.
bool parseNumber(const std::string& text, double* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// Base 10 only, so "0x10" and "512.0" are rejected; overflow sets errno and fails.
bool parseInteger(const std::string& text, long* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0') return false;
    *value = v;
    return true;
}

std::string formatNumber(double v) {
    char text[32];
    // "%g" gives up to six significant digits: 8000 prints as "8000", 384000 as "384000".
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

const char* usageText() {
    return "usage: orbisto-render [options] [INPUT] OUTPUT\n"
           "Renders INPUT (any file libsndfile reads: WAV, FLAC, AIFF, Ogg Vorbis, Opus, MP3,\n"
           "CAF, ...; without INPUT a built-in demo loop) through a VST 2.4 effect into OUTPUT\n"
           "(type from its extension: .wav .flac .aif .aiff .aifc .caf .w64 .rf64 .au .snd\n"
           ".ogg .oga .opus .mp3; lossy types at high quality; nothing is resampled).\n"
           "\n"
           "  --plugin PATH        the effect to load (default: the built or installed Orbisto.so)\n"
           "  --program N|NAME     select a program by number (from 0) or exact name\n"
           "  --set NAME=VALUE     set a parameter (repeatable, applied in order); VALUE is\n"
           "                       normalized (0.25) or in display terms (Shape=square,\n"
           "                       Depth=75, Rate=1/8.); force one with norm:X or display:X\n"
           "  --tempo BPM          host tempo (default 120)\n"
           "  --start-beat PPQ     song position of the first sample, in quarter notes\n"
           "  --no-transport       answer no time info to the plug-in\n"
           "  --midi FILE.mid      deliver the file's MIDI events at their sample positions\n"
           "  --block N            block size, 1..16384 (default 512)\n"
           "  --rate HZ            sample rate of the demo signal, 8000..384000 (default 44100,\n"
           "                       48000 into .opus)\n"
           "  --mono               one-channel input through the mono path (input 2 unconnected)\n"
           "  --float              write 32-bit float samples (default: the input's depth, at\n"
           "                       least 16-bit; float for lossy inputs and the demo)\n"
           "  --plot FILE.png      draw input level, channel gains and output envelope\n"
           "  --list-programs      print the plug-in's programs and exit\n"
           "  --list-params        print the parameters (after --program/--set) and exit\n"
           "  --write-demo-midi FILE.mid  write the demo's MIDI part and exit\n"
           "  -h, --help           this text\n"
           "\n"
           "Exit status: 0 done, 2 bad command line, 3 input audio, 4 output, 5 plug-in,\n"
           "6 MIDI file.\n";
}

bool parseOptions(int argc, char** argv, RenderOptions* options, std::string* error) {
    // Options are built in a local copy and stored in *options only on success, so on failure the
    // caller's options are untouched.
    RenderOptions o;
    std::vector<std::string> positional;
    auto fail = [error](const std::string& why) {
        *error = why;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasInlineValue = false;
        // Only long options are split at '='; "--" alone is too short and stays as the
        // end-of-options marker.
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            const size_t eq = arg.find('=');
            // --set NAME=VALUE keeps its own '='; only "--option=value" forms are split here.
            if (eq != std::string::npos && arg.compare(0, 6, "--set=") != 0 && arg != "--set") {
                // "--tempo=90" becomes "--tempo" with inline value "90"; "--set=Depth=75" becomes
                // "--set" with "Depth=75" below.
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            } else if (arg.compare(0, 6, "--set=") == 0) {
                value = arg.substr(6);
                arg = "--set";
                hasInlineValue = true;
            }
        }
        // An inline value wins; otherwise the next argument is consumed and i advances past it. An
        // empty inline value such as "--plot=" counts as given and is caught by the emptiness
        // checks.
        auto takeValue = [&](std::string* out) {
            if (hasInlineValue) {
                *out = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        auto needsValue = [&]() { return fail(arg + " needs a value (see --help)"); };
        // For flags: "--mono=1" is rejected rather than ignored.
        auto noValue = [&]() {
            if (hasInlineValue) return fail(arg + " takes no value");
            return true;
        };

        if (arg == "-h" || arg == "--help") {
            // Help does not stop the loop, so a bad option later on the line is still reported.
            o.help = true;
        } else if (arg == "--plugin") {
            if (!takeValue(&o.plugin)) return needsValue();
            if (o.plugin.empty()) return fail("--plugin needs a path");
        } else if (arg == "--program") {
            if (!takeValue(&o.program)) return needsValue();
            if (o.program.empty()) return fail("--program needs a number or a name");
        } else if (arg == "--set") {
            std::string s;
            if (!takeValue(&s)) return needsValue();
            // The name is the text before the first '='; neither side may be empty, and any
            // further '=' belongs to the value.
            const size_t eq = s.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == s.size())
                return fail("--set expects NAME=VALUE, got \"" + s + "\"");
            o.sets.push_back(s);
        } else if (arg == "--tempo") {
            std::string s;
            if (!takeValue(&s)) return needsValue();
            if (!parseNumber(s, &o.tempo) || o.tempo < kMinTempo || o.tempo > kMaxTempo)
                return fail("--tempo must be a number of beats per minute from " +
                            formatNumber(kMinTempo) + " to " + formatNumber(kMaxTempo) +
                            ", got \"" + s + "\"");
        } else if (arg == "--start-beat") {
            std::string s;
            if (!takeValue(&s)) return needsValue();
            // Negative positions are allowed; the size limit is 1e9 quarter notes either way.
            if (!parseNumber(s, &o.startBeat) || std::fabs(o.startBeat) > 1e9)
                return fail("--start-beat must be a position in quarter notes, got \"" + s + "\"");
        } else if (arg == "--no-transport") {
            if (!noValue()) return false;
            o.transport = false;
        } else if (arg == "--midi") {
            if (!takeValue(&o.midi)) return needsValue();
            if (o.midi.empty()) return fail("--midi needs a file name");
        } else if (arg == "--block") {
            std::string s;
            long n = 0;
            if (!takeValue(&s)) return needsValue();
            if (!parseInteger(s, &n) || n < kMinBlock || n > kMaxBlock)
                return fail("--block must be a whole number of samples from " +
                            std::to_string(kMinBlock) + " to " + std::to_string(kMaxBlock) +
                            ", got \"" + s + "\"");
            o.block = static_cast<int>(n);
        } else if (arg == "--rate") {
            std::string s;
            if (!takeValue(&s)) return needsValue();
            // The value must be whole: "44100.5" is rejected, while "4.41e4" passes as 44100.
            if (!parseNumber(s, &o.rate) || o.rate < kMinRate || o.rate > kMaxRate ||
                o.rate != std::floor(o.rate))
                return fail("--rate must be a whole number of Hz from " + formatNumber(kMinRate) +
                            " to " + formatNumber(kMaxRate) + ", got \"" + s + "\"");
            // Records that the rate was given, as distinct from the default.
            o.rateGiven = true;
        } else if (arg == "--mono") {
            if (!noValue()) return false;
            o.mono = true;
        } else if (arg == "--float") {
            if (!noValue()) return false;
            o.floatOutput = true;
        } else if (arg == "--plot") {
            if (!takeValue(&o.plot)) return needsValue();
            if (o.plot.empty()) return fail("--plot needs a file name");
        } else if (arg == "--list-programs") {
            if (!noValue()) return false;
            o.listPrograms = true;
        } else if (arg == "--list-params") {
            if (!noValue()) return false;
            o.listParams = true;
        } else if (arg == "--write-demo-midi") {
            if (!takeValue(&o.writeDemoMidi)) return needsValue();
            if (o.writeDemoMidi.empty()) return fail("--write-demo-midi needs a file name");
        } else if (arg == "--") {
            // Everything after "--" is a file name, even if it begins with '-'.
            for (++i; i < argc; ++i) positional.push_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is one character long and so falls through to the file names.
            return fail("unknown option " + arg + " (see --help)");
        } else {
            positional.push_back(arg);
        }
    }

    // Help returns before the file-name checks, so "--help" needs no OUTPUT.
    if (o.help) {
        *options = o;
        return true;
    }
    // Listings and writing the demo MIDI work without OUTPUT.
    const bool listing = o.listPrograms || o.listParams || !o.writeDemoMidi.empty();
    if (positional.size() > 2)
        return fail("too many file names: expected [INPUT] OUTPUT, got " +
                    std::to_string(positional.size()));
    if (positional.size() == 2) {
        o.input = positional[0];
        o.output = positional[1];
    } else if (positional.size() == 1) {
        // One name is OUTPUT alone, leaving INPUT empty.
        o.output = positional[0];
    } else if (!listing) {
        return fail("no OUTPUT file given (see --help)");
    }
    // The names are compared as strings as given.
    if (!o.input.empty() && !o.output.empty() && o.input == o.output)
        return fail("INPUT and OUTPUT are the same file: " + o.input);
    if (!o.plot.empty() && o.plot == o.output)
        return fail("--plot and OUTPUT are the same file: " + o.plot);
    *options = o;
    return true;
}

}  // namespace render
