// The child process around a check, and what the parent makes of how it ended.
#include "tools/validate/isolated_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#if defined(__SANITIZE_ADDRESS__)
// The leak check at each child's exit walks every thread's dynamic TLS; with
// plug-in libraries loaded at run time the runtime's record of it can be
// stale and its walk crash. Without that record the check still works.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

namespace validate {

namespace {

int reportFd = -1;  // the child's end of the pipe to the parent

void sendLine(const std::string& line) {
    if (reportFd < 0) return;
    std::string text = line;
    for (char& c : text)
        if (c == '\n') c = ' ';
    text += '\n';
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = write(reportFd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

[[noreturn]] void runChild(const Check& check, const Context& context, bool quiet) {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        // The validator's stdout carries only its own lines.
        dup2(quiet ? null : STDERR_FILENO, STDOUT_FILENO);
        if (quiet) dup2(null, STDERR_FILENO);
        close(null);
    }
    Outcome outcome;
    try {
        outcome = check.run(context);
    } catch (const std::exception& e) {
        outcome = fail(std::string("exception: ") + e.what());
    } catch (...) {
        outcome = fail("exception of unknown type");
    }
    const char code = outcome.status == Status::kPass ? 'P' : outcome.status == Status::kSkip ? 'S' : 'F';
    sendLine(std::string("done ") + code + " " + outcome.detail);
    std::fflush(nullptr);
    // A normal exit: the plug-in's teardown at process end (and a leak check in
    // sanitizer builds) is part of the check.
    std::exit(0);
}

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

std::string signalName(int sig) {
    const char* name = sigabbrev_np(sig);
    return name ? std::string("SIG") + name : "signal " + std::to_string(sig);
}

}  // namespace

void step(const std::string& what) { sendLine("step " + what); }

Outcome runIsolated(const Check& check, const Context& context, int timeoutSeconds, bool quiet) {
    int fds[2];
    if (pipe(fds) != 0) return fail(std::string("cannot create a pipe: ") + std::strerror(errno));
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return fail(std::string("cannot start a child process: ") + std::strerror(errno));
    }
    if (pid == 0) {
        close(fds[0]);
        reportFd = fds[1];
        runChild(check, context, quiet);
    }
    close(fds[1]);

    std::string received, lastStep, done;
    bool timedOut = false;
    const double deadline = now() + timeoutSeconds;
    for (;;) {
        const double left = deadline - now();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left * 1000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the child and everything it started closed the pipe
        received.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = received.find('\n')) != std::string::npos; received.erase(0, end + 1)) {
            const std::string line = received.substr(0, end);
            if (line.compare(0, 5, "step ") == 0) lastStep = line.substr(5);
            else if (line.compare(0, 5, "done ") == 0) done = line.substr(5);
        }
    }
    close(fds[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    const std::string during = lastStep.empty() ? "" : " during: " + lastStep;
    if (timedOut)
        return fail("did not finish within " + std::to_string(timeoutSeconds) + " s" + during);
    std::string ending;
    if (WIFSIGNALED(status)) ending = "crashed (" + signalName(WTERMSIG(status)) + ")";
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        ending = "exited with status " + std::to_string(WEXITSTATUS(status));
    if (done.empty()) return fail((ending.empty() ? "ended without a result" : ending) + during);
    if (!ending.empty()) return fail(ending + " while the process ended, after the check itself");
    const std::string detail = done.size() > 2 ? done.substr(2) : "";
    if (done[0] == 'P') return {Status::kPass, detail};
    if (done[0] == 'S') return skip(detail);
    return fail(detail);
}

}  // namespace validate
