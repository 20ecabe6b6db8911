// Temporary-file-and-rename output, and its clean-up on interruption.
#include "tools/render/atomic_output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace render {

namespace {

// Paths the signal handler may remove: fixed storage, no allocation in the handler.
constexpr int kSlots = 8;
constexpr size_t kPathMax = 4096;
// Fixed buffers, because the signal handler must not allocate.
char pendingPaths[kSlots][kPathMax];
// sig_atomic_t flags let the handler read a slot's state even when it interrupts claimSlot or
// releaseSlot.
volatile sig_atomic_t pendingUsed[kSlots];

// The path is copied before the flag is set, so the handler never sees a half-written path. It
// returns -1 when the path is too long or all eight slots are taken; the temporary file still
// works, but an interrupt will not remove it.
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

// Removes every pending temporary file, then restores the default action and raises the signal
// again, so the process still ends as that signal would end it.
void onInterrupt(int signo) {
    for (int i = 0; i < kSlots; ++i)
        if (pendingUsed[i]) ::unlink(pendingPaths[i]);
    ::signal(signo, SIG_DFL);
    ::raise(signo);
}

// "a/b" gives "a", "/b" gives "/", and "b" gives ".".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

AtomicOutput::~AtomicOutput() { discard(); }

bool AtomicOutput::create(const std::string& target, std::string* error) {
    // Any earlier temporary file is removed first, so one object holds at most one pending file.
    discard();
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            *error = "cannot write " + target + ": it is a folder";
            return false;
        }
        // A rename would replace a device or pipe with a plain file.
        if (!S_ISREG(st.st_mode)) {
            *error = "cannot write " + target + ": not a regular file";
            return false;
        }
    }
    // Through a symbolic link the file it points to is replaced, not the link.
    std::string resolved = target;
    // realpath fails for a link whose target does not exist yet, which sends that case to
    // readlink.
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(target.c_str(), nullptr);
        if (real) {
            resolved = real;
            std::free(real);
        } else {
            // A link to a file not made yet: follow it one step.
            char link[4096];
            const ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
            if (n > 0) {
                link[n] = '\0';
                // A relative link is resolved against the folder holding the link, not against the
                // working directory.
                resolved = link[0] == '/' ? std::string(link) : folderOf(target) + "/" + link;
            }
        }
    }
    const std::string folder = folderOf(resolved);
    const size_t slash = resolved.rfind('/');
    const std::string base = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
    // The temporary file sits beside the resolved target, so the later rename stays within one
    // filesystem.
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
    target_ = resolved;
    display_ = target;
    temp_ = buffer.data();
    fd_ = fd;
    // The slot can be -1; commit and discard accept that.
    slot_ = claimSlot(temp_);
    return true;
}

// Flushes the file to disk, closes it, and only then renames it over the target, so the target is
// either the old file or the complete new one. EINVAL from fsync is accepted as success.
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
            *error = "cannot write " + display_ + ": " + std::strerror(errno);
            discard();
            return false;
        }
    }
    // Any failure removes the temporary file and leaves the target untouched.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        *error = "cannot write " + display_ + ": " + std::strerror(errno);
        discard();
        return false;
    }
    // After the rename the temporary path no longer exists, so the slot is freed; otherwise an
    // interrupt would unlink a path that may be reused later.
    releaseSlot(slot_);
    slot_ = -1;
    temp_.clear();
    return true;
}

// Safe to call repeatedly: each step checks its own state and then resets it.
void AtomicOutput::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    releaseSlot(slot_);
    slot_ = -1;
}

// sa_flags stays zero, so the handler persists and interrupted system calls are not restarted.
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
