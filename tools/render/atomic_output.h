// An output file that appears under its final name only when complete:
// written to a temporary file beside it, renamed on commit, removed otherwise.
#pragma once

#include <string>

namespace render {

class AtomicOutput {
public:
    AtomicOutput() = default;
    ~AtomicOutput();  // removes the temporary file unless committed
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // Creates the temporary file in the target's folder. Answers false and a
    // one-line reason when the folder cannot take it.
    bool create(const std::string& target, std::string* error);
    const std::string& tempPath() const { return temp_; }
    int fd() const { return fd_; }
    // Closes the descriptor (the writer may have its own) and renames the file into place.
    bool commit(std::string* error);
    void discard();

    // Removes uncommitted temporary files when the user interrupts (SIGINT, SIGTERM, SIGHUP).
    static void installInterruptCleanup();

private:
    std::string target_;   // where the file lands (a link's destination)
    std::string display_;  // the name the user gave, for messages
    std::string temp_;
    int fd_ = -1;
    int slot_ = -1;
};

}  // namespace render
