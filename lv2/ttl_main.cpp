// orbisto-lv2-ttl: writes the bundle's Turtle files (a build step).
//   orbisto-lv2-ttl BUNDLE_DIR MINOR_VERSION MICRO_VERSION
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "lv2/ttl_writer.h"

namespace {

// The file is truncated before writing. Success is judged only after close(), so a failure while
// the buffered text is flushed also counts, and the path is reported on stderr.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (out) return true;
    std::fprintf(stderr, "orbisto-lv2-ttl: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: orbisto-lv2-ttl BUNDLE_DIR MINOR_VERSION MICRO_VERSION\n");
        return 2;
    }
    const std::string dir = argv[1];
    // std::atoi yields 0 for text that is not a number, so a version argument is not checked here.
    const orbisto_lv2::BundleText text =
        orbisto_lv2::writeBundleText(std::atoi(argv[2]), std::atoi(argv[3]));
    // The && chain stops at the first failed write, and the remaining files are then not written.
    // The exit code is 1 on any failure, 0 when all three are written, and 2 for a wrong argument
    // count.
    const bool ok = writeFile(dir + "/manifest.ttl", text.manifest) &&
                    writeFile(dir + "/orbisto.ttl", text.plugins) &&
                    writeFile(dir + "/presets.ttl", text.presets);
    return ok ? 0 : 1;
}
