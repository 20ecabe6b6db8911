// Finding Orbisto.so for the command-line tools.
#include "tools/vsthost/default_plugin.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vsthost {

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string defaultPluginPath(const std::string& builtPath) {
    if (exists(builtPath)) return builtPath;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        std::string folder(self);
        folder = folder.substr(0, folder.rfind('/'));
        for (const char* place : {"/Orbisto.so", "/../lib/vst/Orbisto.so"})
            if (exists(folder + place)) return folder + place;
    }
    return builtPath;
}

}  // namespace vsthost
