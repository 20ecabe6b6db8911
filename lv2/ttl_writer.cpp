// The bundle's Turtle files, derived from the port map and the factory bank.
#include "lv2/ttl_writer.h"

#include <sstream>

#include "engine/factory_programs.h"
#include "lv2/orbisto_lv2_uris.h"
#include "lv2/port_map.h"
#include "params/c_locale_text.h"

namespace orbisto_lv2 {

namespace {

// Written at the head of each of the three files, so each file can use these short names on its
// own.
const char* const kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "@prefix work: <http://lv2plug.in/ns/ext/worker#> .\n\n";

// One entry per plug-in described. mono picks one audio input port instead of two; otherwise both
// entries share the port map, factory bank and UI.
struct PluginKind {
    const char* uri;
    const char* name;
    bool mono;
};
const PluginKind kPlugins[] = {
    {ORBISTO_LV2_STEREO_URI, "Orbisto", false},
    {ORBISTO_LV2_MONO_URI, "Orbisto Mono", true},
};

// Wraps text in double quotes and puts a backslash before each quote or backslash: a"b becomes
// "a\"b".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Program numbers are shown 1-based and at least two digits wide: program 0 gives 01, program 11
// gives 12. The same call builds the URI in the manifest and in presets.ttl, so the two match.
std::string presetUri(const PluginKind& plugin, int program) {
    char number[8];
    c_locale_text::format(number, sizeof number, "%02d", program + 1);
    return std::string(plugin.uri) + ORBISTO_LV2_PRESET_INFIX + number;
}

// Every property line ends in " ;" so the caller's closing "]" can follow. The default is passed
// in rather than taken from info, because it comes from the first factory program.
void writeControlInput(std::ostream& out, const ControlPortInfo& info, float defaultValue) {
    out << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
        << "\t\tlv2:index " << info.index << " ;\n"
        << "\t\tlv2:symbol " << quoted(info.symbol) << " ;\n"
        << "\t\tlv2:name " << quoted(info.name) << " ;\n"
        << "\t\tlv2:default " << turtleNumber(defaultValue) << " ;\n"
        << "\t\tlv2:minimum " << turtleNumber(info.minimum) << " ;\n"
        << "\t\tlv2:maximum " << turtleNumber(info.maximum) << " ;\n";
    // Both rate ports are always listed, so each gets a comment saying when it is the one in use.
    if (info.index == kRatePort)
        out << "\t\trdfs:comment \"The rate while Tempo Sync is off.\" ;\n";
    if (info.index == kRateNotePort)
        out << "\t\trdfs:comment \"The rate as a note value while Tempo Sync is on.\" ;\n";
    if (!info.unit.empty()) out << "\t\tunits:unit units:" << info.unit << " ;\n";
    // An enumeration is marked integer as well. A continuous port gets no property line.
    switch (info.kind) {
        case PortKind::kToggle: out << "\t\tlv2:portProperty lv2:toggled ;\n"; break;
        case PortKind::kInteger: out << "\t\tlv2:portProperty lv2:integer ;\n"; break;
        case PortKind::kEnumeration:
            out << "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n";
            break;
        case PortKind::kContinuous: break;
    }
    if (info.logarithmic) out << "\t\tlv2:portProperty pprops:logarithmic ;\n";
    // All points form one comma-separated list under a single lv2:scalePoint, with " ;" only after
    // the last. Two points give "lv2:scalePoint [...] , [...] ;"; no points write nothing.
    for (size_t i = 0; i < info.scalePoints.size(); ++i) {
        const ScalePoint& point = info.scalePoints[i];
        out << (i == 0 ? "\t\tlv2:scalePoint [\n" : " , [\n")
            << "\t\t\trdfs:label " << quoted(point.label) << " ;\n"
            << "\t\t\trdf:value " << turtleNumber(point.value) << "\n\t\t]";
        if (i + 1 == info.scalePoints.size()) out << " ;\n";
    }
}

// Outputs get no default, and only the integer kind is marked; any other kind writes no property
// line.
void writeControlOutput(std::ostream& out, const ControlPortInfo& info) {
    out << "\t\ta lv2:OutputPort , lv2:ControlPort ;\n"
        << "\t\tlv2:index " << info.index << " ;\n"
        << "\t\tlv2:symbol " << quoted(info.symbol) << " ;\n"
        << "\t\tlv2:name " << quoted(info.name) << " ;\n"
        << "\t\tlv2:minimum " << turtleNumber(info.minimum) << " ;\n"
        << "\t\tlv2:maximum " << turtleNumber(info.maximum) << " ;\n";
    if (info.kind == PortKind::kInteger) out << "\t\tlv2:portProperty lv2:integer ;\n";
}

void writeAudio(std::ostream& out, bool input, uint32_t index, const char* symbol,
                const char* name) {
    out << "\t\ta lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
        << "\t\tlv2:index " << index << " ;\n"
        << "\t\tlv2:symbol " << quoted(symbol) << " ;\n"
        << "\t\tlv2:name " << quoted(name) << " ;\n";
}

// Each control input's default is the first factory program's normalized value passed through
// valueFor. The port then starts at the value that converts back to that program's setting.
void writePlugin(std::ostream& out, const PluginKind& plugin, int minorVersion, int microVersion) {
    const PortMap& map = PortMap::instance();
    const FactoryProgram& program0 = kFactoryPrograms[0];
    out << "<" << plugin.uri << ">\n"
        << "\ta lv2:Plugin , lv2:SpatialPlugin ;\n"
        << "\tdoap:name " << quoted(plugin.name) << " ;\n"
        << "\tdoap:maintainer [\n\t\tfoaf:name \"Quillmoor, Inc.\"\n\t] ;\n"
        << "\trdfs:comment \"Automatic stereo panner: a low-frequency oscillator, free or in "
           "time with the host, moves the sound between the outputs; triggers from the input "
           "level, MIDI notes or controller 10 restart it.\" ;\n"
        << "\tlv2:minorVersion " << minorVersion << " ;\n"
        << "\tlv2:microVersion " << microVersion << " ;\n"
        << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , work:schedule ;\n"
        << "\tlv2:extensionData work:interface ;\n"
        << "\tui:ui <" ORBISTO_LV2_UI_URI "> ;\n"
        << "\tlv2:port [\n";
    bool first = true;
    // Writes the separator between port blocks: nothing before the first, because "lv2:port [" is
    // already open, and "] , [" before each later one. Every block must therefore be preceded by
    // exactly one call.
    const auto next = [&out, &first]() {
        if (!first) out << "\t] , [\n";
        first = false;
    };
    for (uint32_t port = 0; port < kNumControlInputs; ++port) {
        next();
        // parameterOfPort picks which entry of the program's values belongs to each input port.
        writeControlInput(out, map.input(port),
                          map.valueFor(port, program0.values[parameterOfPort(port)]));
    }
    // Output ports are numbered from kFirstOutputPort, and output() subtracts that offset itself.
    for (uint32_t port = kFirstOutputPort; port < kFirstOutputPort + kNumControlOutputs; ++port) {
        next();
        writeControlOutput(out, map.output(port));
    }
    next();
    // The atom input is optional to connect. It carries MIDI and host time positions as well as
    // the editor's messages.
    out << "\t\ta lv2:InputPort , atom:AtomPort ;\n"
        << "\t\tatom:bufferType atom:Sequence ;\n"
        << "\t\tatom:supports midi:MidiEvent , time:Position ;\n"
        << "\t\tlv2:designation lv2:control ;\n"
        << "\t\tlv2:portProperty lv2:connectionOptional ;\n"
        << "\t\tlv2:index " << kControlPort << " ;\n"
        << "\t\tlv2:symbol \"control\" ;\n"
        << "\t\tlv2:name \"Control\" ;\n"
        << "\t\trdfs:comment \"MIDI (notes, controller 10, learned controllers), the host "
           "transport, and messages from the editor.\" ;\n";
    next();
    out << "\t\ta lv2:OutputPort , atom:AtomPort ;\n"
        << "\t\tatom:bufferType atom:Sequence ;\n"
        << "\t\tlv2:designation lv2:control ;\n"
        << "\t\tlv2:portProperty lv2:connectionOptional ;\n"
        << "\t\tlv2:index " << kNotifyPort << " ;\n"
        << "\t\tlv2:symbol \"notify\" ;\n"
        << "\t\tlv2:name \"Notify\" ;\n";
    // firstAudioOutput is given the mono flag because the mono plug-in writes one audio input port
    // and the stereo plug-in writes two.
    const uint32_t firstOut = firstAudioOutput(plugin.mono);
    next();
    if (plugin.mono) {
        writeAudio(out, true, kFirstAudioPort, "in", "In");
    } else {
        writeAudio(out, true, kFirstAudioPort, "in_l", "In L");
        next();
        writeAudio(out, true, kFirstAudioPort + 1, "in_r", "In R");
    }
    next();
    writeAudio(out, false, firstOut, "out_l", "Out L");
    next();
    writeAudio(out, false, firstOut + 1, "out_r", "Out R");
    // Closes the last port block and the plug-in's description.
    out << "\t] .\n\n";
}

// The panel: the host gives it a parent window and drives it by idle calls;
// it hears the read-only outputs and the plug-in's messages.
void writeUi(std::ostream& out) {
    const PortMap& map = PortMap::instance();
    out << "<" ORBISTO_LV2_UI_URI ">\n"
        << "\ta ui:X11UI ;\n"
        << "\tlv2:binary <" ORBISTO_LV2_UI_BINARY "> ;\n"
        << "\trdfs:comment \"The same panel as the VST 2.4 editor.\" ;\n"
        << "\tlv2:requiredFeature ui:idleInterface , ui:parent , urid:map ;\n"
        << "\tlv2:optionalFeature ui:noUserResize , ui:resize , ui:touch ;\n"
        << "\tlv2:extensionData ui:idleInterface ;\n"
        << "\tui:portNotification [\n";
    // A single ui:portNotification list covers both plug-ins. first is shared across the loop, so
    // only the very first entry lacks the "] , [" separator.
    bool first = true;
    for (const PluginKind& plugin : kPlugins) {
        // Captures the current plug-in, so each notification names the plug-in whose ports it
        // lists.
        const auto notify = [&](const std::string& symbol, const char* protocol) {
            out << (first ? "" : "\t] , [\n") << "\t\tui:plugin <" << plugin.uri << "> ;\n"
                << "\t\tlv2:symbol " << quoted(symbol) << " ;\n"
                << "\t\tui:protocol " << protocol << "\n";
            first = false;
        };
        for (uint32_t port = kFirstOutputPort; port < kFirstOutputPort + kNumControlOutputs; ++port)
            notify(map.output(port).symbol, "ui:floatProtocol");
        notify("notify", "atom:eventTransfer");
    }
    out << "\t] .\n\n";
}

// Lists a value for every control input, converted with valueFor in the same way as the defaults.
// Port 0 opens the list, so nothing separates it from "lv2:port [".
void writePreset(std::ostream& out, const PluginKind& plugin, int program) {
    const PortMap& map = PortMap::instance();
    const FactoryProgram& factory = kFactoryPrograms[program];
    out << "<" << presetUri(plugin, program) << ">\n"
        << "\ta pset:Preset ;\n"
        << "\tlv2:appliesTo <" << plugin.uri << "> ;\n"
        << "\trdfs:label " << quoted(factory.name) << " ;\n"
        << "\tlv2:port [\n";
    for (uint32_t port = 0; port < kNumControlInputs; ++port) {
        const ControlPortInfo& info = map.input(port);
        const float value = map.valueFor(port, factory.values[parameterOfPort(port)]);
        out << (port == 0 ? "" : "\t] , [\n") << "\t\tlv2:symbol " << quoted(info.symbol)
            << " ;\n\t\tpset:value " << turtleNumber(value) << "\n";
    }
    out << "\t] .\n\n";
}

}  // namespace

std::string turtleNumber(float value) {
    // Decimals, so preset values reach hosts as floats. The fewest decimals that read back as the same float; an exponent only
    // for numbers too small or large for that.
    char text[64] = "";
    // Formatting and scanning both go through c_locale_text, which switches the thread to the C
    // locale. The decimal point then does not follow the host's locale.
    const auto readsBack = [&text, value]() {
        float back = 0.0f;
        return c_locale_text::scan(text, "%f", &back) == 1 && back == value;
    };
    // Tries 1 to 12 decimals and keeps the first text that scans back to the same float. For
    // 0.01f, "0.0" reads back as 0 and fails; "0.01" then reads back as 0.01f and is returned. For
    // 50, "50.0" succeeds at once.
    for (int decimals = 1; decimals <= 12; ++decimals) {
        c_locale_text::format(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        if (readsBack()) return text;
    }
    // Reached when no decimal form up to 12 places reads back equal. For 1e-20f, for example, the
    // 12-decimal text reads back as 0. Nine digits after the point give ten significant digits.
    c_locale_text::format(text, sizeof text, "%.9e", static_cast<double>(value));
    return text;
}

// Each plug-in and each of its presets gets a short entry in the manifest, pointing by
// rdfs:seeAlso to the file that holds its full description. The full plug-in descriptions go to
// orbisto.ttl and the presets to presets.ttl.
BundleText writeBundleText(int minorVersion, int microVersion) {
    BundleText text;
    std::ostringstream manifest, plugins, presets;
    manifest << kPrefixes;
    plugins << kPrefixes;
    presets << kPrefixes;
    for (const PluginKind& plugin : kPlugins) {
        manifest << "<" << plugin.uri << ">\n"
                 << "\ta lv2:Plugin ;\n"
                 << "\tlv2:binary <" ORBISTO_LV2_DSP_BINARY "> ;\n"
                 << "\trdfs:seeAlso <orbisto.ttl> .\n\n";
        writePlugin(plugins, plugin, minorVersion, microVersion);
        for (int program = 0; program < kFactoryProgramCount; ++program) {
            manifest << "<" << presetUri(plugin, program) << ">\n"
                     << "\ta pset:Preset ;\n"
                     << "\tlv2:appliesTo <" << plugin.uri << "> ;\n"
                     << "\trdfs:label " << quoted(kFactoryPrograms[program].name) << " ;\n"
                     << "\trdfs:seeAlso <presets.ttl> .\n\n";
            writePreset(presets, plugin, program);
        }
    }
    // The UI is listed once, after both plug-ins, and its full description ends orbisto.ttl.
    manifest << "<" ORBISTO_LV2_UI_URI ">\n"
             << "\ta ui:X11UI ;\n"
             << "\tlv2:binary <" ORBISTO_LV2_UI_BINARY "> ;\n"
             << "\trdfs:seeAlso <orbisto.ttl> .\n\n";
    writeUi(plugins);
    text.manifest = manifest.str();
    text.plugins = plugins.str();
    text.presets = presets.str();
    return text;
}

}  // namespace orbisto_lv2
