// orbisto-validate: puts a Linux VST 2.4 effect through a fixed battery of
// host behaviours, each check in a child process of its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/editor/xvfb_server.h"
#include "tools/validate/check.h"
#include "tools/validate/isolated_run.h"

using namespace validate;

namespace {

void usage(FILE* to) {
    std::fprintf(to,
                 "usage: orbisto-validate [options] PLUGIN.so\n"
                 "  --xvfb          run the editor checks on a private Xvfb display\n"
                 "                  (otherwise on $DISPLAY; without one they are skipped)\n"
                 "  --only TEXT     run only the checks whose name contains TEXT (repeatable)\n"
                 "  --timeout SEC   time allowed per check (default 60)\n"
                 "  --quiet         silence the plug-in's own output\n"
                 "  --list          print the checks' names and exit\n");
}

}  // namespace

// Exit status 0 when no check failed (also for --list and --help), 1 when any failed, and 2 for
// bad arguments.
int main(int argc, char** argv) {
    Context context;
    std::vector<std::string> only;
    bool xvfb = false, quiet = false, list = false;
    int timeout = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--xvfb") xvfb = true;
        else if (arg == "--quiet") quiet = true;
        else if (arg == "--list") list = true;
        else if ((arg == "--only" || arg == "--timeout") && i + 1 < argc) {
            // Given as the last argument, --only or --timeout skips this branch and is reported as
            // an unknown option.
            const std::string value = argv[++i];
            if (arg == "--only") {
                only.push_back(value);
            } else {
                char* end = nullptr;
                const long seconds = std::strtol(value.c_str(), &end, 10);
                // A non-empty *end rejects trailing text such as "30s", and an empty value yields
                // 0, which the range rejects.
                if (*end || seconds < 1 || seconds > 3600) {
                    std::fprintf(stderr, "orbisto-validate: --timeout takes 1 to 3600 seconds\n");
                    return 2;
                }
                timeout = static_cast<int>(seconds);
            }
        } else if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "orbisto-validate: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        } else if (context.pluginPath.empty()) {
            context.pluginPath = arg;
        } else {
            std::fprintf(stderr, "orbisto-validate: one plug-in at a time\n");
            return 2;
        }
    }

    // The order of these calls fixes the order in which checks run and are listed.
    std::vector<Check> battery;
    addOrderChecks(battery);
    addRateAndBlockChecks(battery);
    addSignalChecks(battery);
    addParameterChecks(battery);
    addTextChecks(battery);
    addEditorChecks(battery);
    addInstanceChecks(battery);
    addRealtimeChecks(battery);
    std::vector<Check> selected;
    for (const Check& c : battery) {
        bool wanted = only.empty();
        // A check is kept if its name contains any of the --only texts.
        for (const std::string& text : only) wanted = wanted || std::strstr(c.name, text.c_str());
        if (wanted) selected.push_back(c);
    }
    // --list respects --only and needs no plug-in path.
    if (list) {
        for (const Check& c : selected) std::printf("%s\n", c.name);
        return 0;
    }
    if (context.pluginPath.empty()) {
        usage(stderr);
        return 2;
    }

    // Declared outside the if so that a started server lives until main returns, through every
    // check.
    XvfbServer server;
    if (xvfb) {
        // When Xvfb fails, the display stays empty, and $DISPLAY is not used as a fallback.
        if (server.start()) context.display = server.display();
        else std::fprintf(stderr, "orbisto-validate: Xvfb could not be started\n");
    } else if (const char* display = std::getenv("DISPLAY")) {
        context.display = display;
    }
    // Exported so that every child process sees the chosen display.
    if (!context.display.empty()) setenv("DISPLAY", context.display.c_str(), 1);

    std::printf("validating %s\n", context.pluginPath.c_str());
    // Flushed before any fork, so buffered text is not written a second time by a child.
    std::fflush(stdout);
    int passed = 0, failed = 0, skipped = 0;
    for (const Check& c : selected) {
        // Each check gets its own child and the same time limit.
        const Outcome o = runIsolated(c, context, timeout, quiet);
        const char* word = o.status == Status::kPass ? "pass   " : o.status == Status::kSkip ? "skipped" : "FAIL   ";
        std::printf("%s  %s%s%s\n", word, c.name, o.detail.empty() ? "" : ": ", o.detail.c_str());
        std::fflush(stdout);
        (o.status == Status::kPass ? passed : o.status == Status::kSkip ? skipped : failed)++;
    }
    std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    return failed == 0 ? 0 : 1;
}
