// Programs and listings through the VST 2.4 dispatcher.
#include "tools/render/plugin_setup.h"

#include <cctype>

#include "tools/render/param_resolver.h"

namespace render {

namespace {

std::string readProgramName(vsthost::Plugin* plugin, int32_t index, bool* answered) {
    // Zeroed and larger than the VST name limit, with the last byte forced to zero below, so the
    // result always ends inside the buffer even if the effect writes a long name.
    char buffer[kVstMaxProgNameLen + 256] = {};
    *answered = plugin->dispatch(effGetProgramNameIndexed, index, -1, buffer) != 0;
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

// The program change is framed by the begin and end calls; the index goes in the value argument.
void setProgram(vsthost::Plugin* plugin, int32_t index) {
    plugin->dispatch(effBeginSetProgram);
    plugin->dispatch(effSetProgram, 0, index);
    plugin->dispatch(effEndSetProgram);
}

}  // namespace

std::vector<std::string> programNames(vsthost::Plugin* plugin) {
    const int32_t count = plugin->effect()->numPrograms;
    std::vector<std::string> names;
    bool indexed = true;
    // Stops at the first program the effect does not answer, and then discards all indexed names
    // for the fallback.
    for (int32_t i = 0; i < count && indexed; ++i) {
        bool answered = false;
        names.push_back(readProgramName(plugin, i, &answered));
        indexed = answered;
    }
    if (indexed) return names;
    names.clear();
    // The fallback remembers the current program, switches to each one to read its name, and
    // switches back only when there was any program to visit.
    const int32_t current = static_cast<int32_t>(plugin->dispatch(effGetProgram));
    for (int32_t i = 0; i < count; ++i) {
        setProgram(plugin, i);
        names.push_back(plugin->programName());
    }
    if (count > 0) setProgram(plugin, current);
    return names;
}

bool selectProgram(vsthost::Plugin* plugin, const std::string& wanted, std::string* error) {
    const int32_t count = plugin->effect()->numPrograms;
    // At most nine digits and no sign, so std::stol neither overflows nor sees a negative number.
    const bool digits = !wanted.empty() && wanted.size() < 10 &&
                        wanted.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        const long n = std::stol(wanted);
        if (n >= count) {
            *error = "no program " + wanted + ": the plug-in has " + std::to_string(count) +
                     " programs, numbered 0.." + std::to_string(count - 1);
            return false;
        }
        setProgram(plugin, static_cast<int32_t>(n));
        return true;
    }
    const std::vector<std::string> names = programNames(plugin);
    int found = -1;
    // Exact match first, the lowest index winning among duplicates; only when none matches are
    // folded names compared, and more than one folded match is an error.
    for (size_t i = 0; i < names.size() && found < 0; ++i)
        if (names[i] == wanted) found = static_cast<int>(i);
    if (found < 0) {
        int hits = 0;
        for (size_t i = 0; i < names.size(); ++i)
            if (foldText(names[i]) == foldText(wanted)) {
                found = static_cast<int>(i);
                ++hits;
            }
        if (hits > 1) {
            *error = "program name \"" + wanted + "\" is ambiguous; give its number (--list-programs)";
            return false;
        }
    }
    if (found < 0) {
        *error = "unknown program \"" + wanted + "\"; the plug-in has " + std::to_string(count) +
                 " programs (see --list-programs)";
        return false;
    }
    setProgram(plugin, found);
    return true;
}

void printPrograms(vsthost::Plugin* plugin, std::FILE* out) {
    const std::vector<std::string> names = programNames(plugin);
    const intptr_t current = plugin->dispatch(effGetProgram);
    for (size_t i = 0; i < names.size(); ++i)
        std::fprintf(out, "%c%3zu  %s\n", static_cast<intptr_t>(i) == current ? '*' : ' ', i,
                     names[i].c_str());
}

void printParameters(vsthost::Plugin* plugin, std::FILE* out) {
    const int32_t count = plugin->effect()->numParams;
    std::fprintf(out, "%3s  %-12s %-12s %-6s %s\n", "#", "name", "display", "label",
                 "normalized");
    for (int32_t i = 0; i < count; ++i)
        std::fprintf(out, "%3d  %-12s %-12s %-6s %.6f\n", i,
                     trimText(plugin->paramName(i)).c_str(),
                     trimText(plugin->paramDisplay(i)).c_str(),
                     trimText(plugin->paramLabel(i)).c_str(), plugin->getParameter(i));
}

}  // namespace render
