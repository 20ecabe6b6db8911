// orbisto-inspect: loads a VST 2.4 plug-in as a host would and prints what a
// host sees of it.
#include <cstdio>
#include <string>

#include "tools/vsthost/default_plugin.h"
#include "tools/vsthost/vst_host.h"

namespace {

// Unique IDs are four characters packed most significant byte first. Example: 0x41424344 gives
// "ABCD", and an unprintable byte shows as '?'.
std::string fourChars(int32_t id) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xFF);
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    // With no argument, the tool inspects the plug-in the build produced.
    const std::string path =
        argc > 1 ? argv[1] : vsthost::defaultPluginPath(ORBISTO_BUILT_PLUGIN, ORBISTO_BUILD_FOLDER);
    std::string error;
    auto plugin = vsthost::Plugin::load(path, &error);
    // A load failure prints the loader's reason and exits with status 1.
    if (!plugin) {
        std::fprintf(stderr, "orbisto-inspect: %s\n", error.c_str());
        return 1;
    }
    AEffect* e = plugin->effect();
    // The effect is opened before its names and parameters are asked for.
    plugin->dispatch(effOpen);
    std::printf("plug-in      %s\n", path.c_str());
    std::printf("name         %s\n", plugin->effectName().c_str());
    std::printf("vendor       %s\n", plugin->vendorString().c_str());
    std::printf("product      %s\n", plugin->productString().c_str());
    std::printf("version      %ld\n", static_cast<long>(plugin->dispatch(effGetVendorVersion)));
    std::printf("unique ID    '%s' (0x%08X)\n", fourChars(e->uniqueID).c_str(),
                static_cast<unsigned>(e->uniqueID));
    std::printf("channels     %d in / %d out\n", e->numInputs, e->numOutputs);
    std::printf("parameters   %d\n", e->numParams);
    std::printf("programs     %d\n", e->numPrograms);
    std::printf("editor       %s\n", (e->flags & effFlagsHasEditor) ? "yes" : "no");
    // Each canDo answer is printed as the raw number the plug-in returns.
    for (const char* cap : {"receiveVstMidiEvent", "plugAsSend", "plugAsChannelInsert", "1in2out",
                            "2in2out", "sendVstMidiEvent", "bypass"})
        std::printf("canDo %-21s %d\n", cap, plugin->canDo(cap));
    // Each parameter gets one row: its index, name, displayed value and label as the plug-in
    // reports them now.
    for (int32_t i = 0; i < e->numParams; ++i)
        std::printf("param %2d %-8s %-8s %s\n", i, plugin->paramName(i).c_str(),
                    plugin->paramDisplay(i).c_str(), plugin->paramLabel(i).c_str());
    return 0;
}
