// `cmake --install` puts the command-line tools beside the plug-in, and an
// installed tool loads the plug-in installed with it, not the build tree's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "tests/tools/render_test_support.h"

using namespace rendertest;

namespace {

// Resolves symbolic links so the expected path matches what the tool reports; a path that cannot
// be resolved comes back as given.
std::string realPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string result(real);
    std::free(real);
    return result;
}

// Copies by reading the whole file and writing it out again, then sets the mode, so a copied tool
// stays runnable at 0755.
void copyFile(const std::string& from, const std::string& to, mode_t mode) {
    writeText(to, fileBytes(from));
    ::chmod(to.c_str(), mode);
}

// Creates each ancestor in turn, then the path itself, ignoring failures such as folders that
// already exist: "/a/b/c" gives "/a", "/a/b", "/a/b/c". Searching from 1 skips an empty path
// before the leading slash.
void makeFolders(const std::string& path) {
    for (size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at)
        ::mkdir(path.substr(0, at).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
}

}  // namespace

TEST(Install, ToolsLandBesideThePluginAndLoadTheInstalledOne) {
    if (ORBISTO_USER_INSTALL_BUILD) GTEST_SKIP() << "this build installs into the home folder";
    ScratchDir d;
    const std::string prefix = d.path("prefix");
    const RunResult install =
        runProgram({ORBISTO_CMAKE_COMMAND, "--install", ORBISTO_BUILD_ROOT, "--prefix", prefix});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    for (const char* file : {"/lib/vst/Orbisto.so", "/bin/orbisto-render", "/bin/orbisto-inspect",
                             "/bin/orbisto-standalone"})
        EXPECT_TRUE(fileExists(prefix + file)) << file;

    // With no arguments the installed tool reports the plug-in it loads, which must be the one
    // beside it under the resolved prefix.
    const RunResult inspect = runProgram({prefix + "/bin/orbisto-inspect"});
    ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
    EXPECT_NE(inspect.out.find("plug-in      " + realPath(prefix) + "/lib/vst/Orbisto.so\n"),
              std::string::npos)
        << inspect.out;

    // Where each layout keeps the plug-in: the probe effect stands in for it there,
    // so its parameters in the listing show which file the tool loaded.
    struct Layout {
        const char* name;
        std::string program;
        std::string plugin;
    };
    const std::string home = d.path("home");
    const Layout layouts[] = {
        {"system", prefix + "/bin/orbisto-render", prefix + "/lib/vst/Orbisto.so"},
        {"user", home + "/.local/bin/orbisto-render", home + "/.vst/Orbisto.so"},
        {"portable", d.path("portable/orbisto-render"), d.path("portable/Orbisto.so")},
    };
    for (const Layout& l : layouts) {
        makeFolders(l.program.substr(0, l.program.rfind('/')));
        makeFolders(l.plugin.substr(0, l.plugin.rfind('/')));
        // Only the user and portable layouts need a copy of the installed tool; the system layout
        // runs it where it was installed.
        if (l.program != layouts[0].program) copyFile(layouts[0].program, l.program, 0755);
        // In the system layout this overwrites the installed plug-in; each probe is unlinked after
        // its run, so a later layout cannot load an earlier layout's file.
        copyFile(ORBISTO_PROBE_PATH, l.plugin, 0644);
        // HOME points into the scratch folder, so the user layout's folders are the ones the tool
        // searches.
        const RunResult r = runProgram({l.program, "--list-params"}, {"HOME=" + home});
        EXPECT_EQ(r.exitCode, 0) << l.name << ": " << r.err;
        EXPECT_NE(r.out.find("Level"), std::string::npos) << l.name << ": " << r.out;
        ::unlink(l.plugin.c_str());
    }
}
