// Swaps descriptor 2 for /dev/null and back.
#include "tools/render/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace render {

QuietStderr::QuietStderr() {
    // Flushed first so text already buffered reaches the real stderr.
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    // The original is kept at descriptor 3 or above; if this fails stderr stays as it is and the
    // destructor does nothing.
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0) ::dup2(null, STDERR_FILENO);
    ::close(null);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    // Flushed so text written while muted goes to /dev/null.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

}  // namespace render
