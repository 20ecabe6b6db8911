// orbisto-standalone run as a user runs it, for the tests: spawned with its
// stderr in a file, waited for with a deadline, its window found by name and
// closed as a window manager closes it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace standalone_test {

struct Process {
    pid_t pid = -1;
    std::string errPath;
};

// Starts the program with these arguments, stdin and stdout on /dev/null,
// stderr into a file; it inherits this process's environment.
Process spawn(const std::vector<std::string>& args);

// The exit code (128 + signal when killed), or -1 when it did not end in time
// (it is killed then).
int waitFor(Process& run, int seconds = 20);

// What it wrote to stderr; the file is removed.
std::string stderrOf(const Process& run);

// The top-level window with this title, waiting up to `seconds` for it; 0 if none.
unsigned long waitForWindow(Display* display, const char* title, double seconds = 5.0);

// Sends what a window manager sends when the user closes the window.
void closeWindow(Display* display, unsigned long window);

}  // namespace standalone_test
