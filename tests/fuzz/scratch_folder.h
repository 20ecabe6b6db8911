// A private folder for one fuzzing process, memory-backed where the system
// has /dev/shm, removed with its files when the process ends.
#pragma once

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

class ScratchFolder {
public:
    ScratchFolder() {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(base) + "/orbisto-fuzz-XXXXXX";
            if (mkdtemp(&pattern[0])) {
                path_ = pattern;
                return;
            }
        }
    }
    ~ScratchFolder() {
        if (!path_.empty())
            nftw(path_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); }, 8,
                 FTW_DEPTH | FTW_PHYS);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
