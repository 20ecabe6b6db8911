// Where the command-line tools find Orbisto.so when none is named.
#pragma once

#include <string>

namespace vsthost {

// The freshly built plug-in at `builtPath` when it exists; else, for an
// installed tool, an Orbisto.so beside the program or in ../lib/vst (where a
// package puts it beside /usr/bin); else `builtPath` for the error message.
std::string defaultPluginPath(const std::string& builtPath);

}  // namespace vsthost
