// Temporary-file-and-rename output, and its clean-up on interruption.
#include "tools/render/atomic_output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace render {

namespace {

// Paths the signal handler may remove: fixed storage, no allocation in the handler.
constexpr int kSlots = 8;
constexpr size_t kPathMax = 4096;
char pendingPaths[kSlots][kPathMax];
volatile sig_atomic_t pendingUsed[kSlots];

int claimSlot(const std::string& path) {
    if (path.size() >= kPathMax) return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (!pendingUsed[i]) {
            std::memcpy(pendingPaths[i], path.c_str(), path.size() + 1);
            pendingUsed[i] = 1;
            return i;
        }
    }
    return -1;
}

void releaseSlot(int slot) {
    if (slot >= 0) pendingUsed[slot] = 0;
}

void onInterrupt(int signo) {
    for (int i = 0; i < kSlots; ++i)
        if (pendingUsed[i]) ::unlink(pendingPaths[i]);
    ::signal(signo, SIG_DFL);
    ::raise(signo);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

AtomicOutput::~AtomicOutput() { discard(); }

bool AtomicOutput::create(const std::string& target, std::string* error) {
    discard();
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        *error = "cannot write " + target + ": it is a folder";
        return false;
    }
    const std::string folder = folderOf(target);
    const size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder + "/." + base + ".tmp-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        *error = "cannot write " + target + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp creates 0600; give the file the permissions a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    target_ = target;
    temp_ = buffer.data();
    fd_ = fd;
    slot_ = claimSlot(temp_);
    return true;
}

bool AtomicOutput::commit(std::string* error) {
    if (temp_.empty()) {
        *error = "nothing to write";
        return false;
    }
    if (fd_ >= 0) {
        const bool synced = ::fsync(fd_) == 0 || errno == EINVAL;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!synced || !closed) {
            *error = "cannot write " + target_ + ": " + std::strerror(errno);
            discard();
            return false;
        }
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        *error = "cannot write " + target_ + ": " + std::strerror(errno);
        discard();
        return false;
    }
    releaseSlot(slot_);
    slot_ = -1;
    temp_.clear();
    return true;
}

void AtomicOutput::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    releaseSlot(slot_);
    slot_ = -1;
}

void AtomicOutput::installInterruptCleanup() {
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(signo, &action, nullptr);
    }
}

}  // namespace render
