// Looks for the plug-in relative to the running program, then in the user's folder.
#include "tools/vsthost/default_plugin.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace vsthost {

namespace {

bool isFile(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts as a file, while a directory
    // or a missing path answers false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string realPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    // When the path cannot be resolved (missing, no access) it comes back unchanged, so callers
    // always get a usable string.
    if (!real) return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

std::string programFolder() {
    char self[4096];
    // readlink does not add a terminator, so one byte is held back for it; an executable path
    // longer than 4095 bytes comes back cut short.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    self[n] = '\0';
    const std::string path(self);
    // Drops the last slash and the file name: "/opt/x/bin/tool" gives "/opt/x/bin".
    return path.substr(0, path.rfind('/'));
}

}  // namespace

std::string defaultPluginPath(const std::string& builtPlugin, const std::string& builtFolder) {
    const std::string folder = programFolder();
    // The program folder comes from the resolved executable path, so builtFolder is resolved too
    // before comparing; an equal pair means the tool runs from its build folder.
    if (folder.empty() || folder == realPath(builtFolder)) return builtPlugin;
    // Array order is the search order: own folder, then ../lib/vst, then the home folder. The
    // third slot stays empty when HOME is unset or empty, and the loop skips it.
    std::string candidates[3] = {folder + "/Orbisto.so", folder + "/../lib/vst/Orbisto.so", ""};
    if (const char* home = std::getenv("HOME"); home && *home)
        candidates[2] = std::string(home) + "/.vst/Orbisto.so";
    for (const std::string& c : candidates)
        if (!c.empty() && isFile(c)) return realPath(c);
    return builtPlugin;
}

}  // namespace vsthost
