// A temporary folder for one test, removed with everything in it afterwards,
// plus small file helpers shared by the MIDI tests.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>

class TempFolder {
public:
    // Uses TMPDIR when it is set and not empty, otherwise /tmp; mkdtemp rewrites the XXXXXX in
    // place, so it needs a writable, null-terminated copy, and on failure path_ stays empty.
    TempFolder() {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/orbisto-midi-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (mkdtemp(buffer.data())) path_ = buffer.data();
    }
    ~TempFolder() {
        // An empty path means no folder was made; FTW_DEPTH visits contents before their folder so
        // each folder is empty when removed, and FTW_PHYS removes symbolic links rather than
        // following them.
        if (!path_.empty())
            nftw(path_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); },
                 16, FTW_DEPTH | FTW_PHYS);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A missing or unreadable file yields an empty string.
inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool writeText(const std::string& path, const std::string& text) {
    // Replaces any earlier content; the result reports whether the stream is still good after
    // writing.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

inline bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Skips "." and ".."; names come in readdir order, unsorted, and an unopenable folder gives an
// empty list.
inline std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnv {
public:
    // A null value unsets the variable for the scope; the earlier value, if any, is kept for
    // restoring.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        if (old) {
            had_ = true;
            old_ = old;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};
