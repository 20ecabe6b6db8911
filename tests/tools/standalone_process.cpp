// Spawning, waiting for and reading orbisto-standalone in the tests.
#include "tests/tools/standalone_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

// Xlib's macros come after the other headers.
#include <X11/Xlib.h>

// POSIX headers do not declare environ. It is passed to posix_spawn so the child inherits this
// process's environment, DISPLAY included.
extern char** environ;

namespace standalone_test {

// mkstemp creates and opens a unique file from the XXXXXX template and writes the chosen name back
// into it. The child gets that descriptor as stderr and /dev/null as stdin and stdout, and the
// parent closes its own copy once spawned. If spawning fails, pid is -1 but errPath is still set,
// so stderrOf can still read and remove the file.
Process spawn(const std::vector<std::string>& args) {
    Process run;
    char errTemplate[] = "/tmp/orbisto-standalone-err-XXXXXX";
    const int errFd = ::mkstemp(errTemplate);
    run.errPath = errTemplate;
    // posix_spawn does not search PATH, so argv[0] doubles as the executable's full path.
    std::vector<std::string> all{ORBISTO_STANDALONE_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(&a[0]);
    // The exec-style argument list must end in a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(errFd);
    return run;
}

int waitFor(Process& run, int seconds) {
    if (run.pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // Polls every 20 ms while the child still runs. Past the deadline the child is killed with
    // SIGKILL and reaped, so no zombie is left behind.
    while (::waitpid(run.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(run.pid, SIGKILL);
            ::waitpid(run.pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A killed child reports 128 plus the signal number, as shells do; SIGKILL gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Reads the whole file and then unlinks it, so a second call finds nothing to read.
std::string stderrOf(const Process& run) {
    std::ifstream in(run.errPath);
    std::stringstream text;
    text << in.rdbuf();
    ::unlink(run.errPath.c_str());
    return text.str();
}

namespace {

// Looks only at direct children of the root and returns the first whose WM_NAME equals title
// exactly. Both the name and the child list are freed with XFree.
Window findWindow(Display* display, const char* title) {
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &kids, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, kids[i], &name) && name) {
            if (std::string(name) == title) found = kids[i];
            XFree(name);
        }
    }
    if (kids) XFree(kids);
    return found;
}

}  // namespace

unsigned long waitForWindow(Display* display, const char* title, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    for (;;) {
        if (Window window = findWindow(display, title)) return window;
        if (std::chrono::steady_clock::now() > deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Builds the WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, the ICCCM close request. With
// an empty event mask, XSendEvent delivers it to the window's creator, and XSync waits until the
// server has processed it.
void closeWindow(Display* display, unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

}  // namespace standalone_test
