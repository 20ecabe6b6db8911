// Starting and stopping jackd for the tests.
#include "tests/tools/jack_server.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <thread>
#include <vector>

namespace {

void quiet(const char*) {}

bool serverAnswers(const std::string& name) {
    jack_status_t status{};
    jack_client_t* client = jack_client_open(
        "probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
        name.c_str());
    if (!client) return false;
    jack_client_close(client);
    return true;
}

// JACK keeps one process-wide table of eight servers, and frees the entry of a
// server that died without stopping only when a server of the same name starts.
// So the tests share a few fixed names, each held through a lock file while in
// use: the lock goes with the process, and a name's stale entry is reclaimed
// by the next server that takes the name.
constexpr int kNameSlots = 6;

int lockFreeSlot(int* slot) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    for (int k = 0; k < kNameSlots; ++k) {
        const std::string path = folder + "/orbisto-test-jack-" + std::to_string(k) + ".lock";
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            *slot = k;
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

}  // namespace

JackServer::~JackServer() {
    stop();
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool JackServer::start(int rate, int period, std::string* why) {
    if (lockFd_ < 0) {
        int slot = 0;
        lockFd_ = lockFreeSlot(&slot);
        if (lockFd_ < 0) {
            *why = "every test JACK server name is in use";
            return false;
        }
        name_ = "orbisto-test-" + std::to_string(slot);
    }
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    // No real-time priority; synchronous mode with a long client time-out, so
    // a test run slowed down by sanitizers never loses a cycle.
    std::vector<std::string> args = {"jackd", "--no-realtime", "--sync", "--timeout", "5000",
                                     "--name", name_, "-d", "dummy",
                                     "--rate", std::to_string(rate),
                                     "--period", std::to_string(period)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        // A test that dies never leaves its server behind.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0)
            for (int fd = 0; fd < 3; ++fd) ::dup2(devnull, fd);
        ::execvp("jackd", argv.data());
        ::_exit(127);
    }
    if (pid_ < 0) {
        *why = "cannot start jackd";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            *why = WIFEXITED(status) && WEXITSTATUS(status) == 127
                       ? "jackd cannot be run (is jackd2 installed?)"
                       : "jackd exited at start";
            return false;
        }
        if (serverAnswers(name_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop();
    *why = "jackd did not take clients within 15 s";
    return false;
}

void JackServer::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}
