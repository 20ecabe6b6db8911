// Which Orbisto.so a command-line tool loads when none is named.
#pragma once

#include <string>

namespace vsthost {

// Run from its build folder (builtFolder), a tool loads the plug-in built beside
// it (builtPlugin). Installed, it loads the copy installed with it: an Orbisto.so
// in its own folder, in ../lib/vst (a system install), or in ~/.vst (a user
// install); the built one when none is there.
std::string defaultPluginPath(const std::string& builtPlugin, const std::string& builtFolder);

}  // namespace vsthost
