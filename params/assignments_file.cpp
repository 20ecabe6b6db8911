// The MIDI assignments file: folder rules, a forgiving reader, an atomic writer.
#include "params/assignments_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <vector>

const char kAssignmentsFileName[] = "Orbisto MIDI Assignments.txt";

namespace {

constexpr const char* kVendorFolder = "Quillmoor/";

std::string envValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string homeFolder() {
    std::string home = envValue("HOME");
    if (!home.empty()) return home;
    // No $HOME (a daemon-started host): ask the password database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return std::string();
}

// The per-user folder, with a trailing slash; empty when none can be named.
std::string userFolder() {
    std::string own = envValue("ORBISTO_DATA_DIR");
    if (!own.empty()) {
        // A relative folder is taken from where the host started, once, here.
        if (own[0] != '/') {
            char cwd[PATH_MAX];
            if (!getcwd(cwd, sizeof cwd)) return std::string();
            own = withSlash(cwd) + own;
        }
        return withSlash(own);
    }
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    std::string xdg = envValue("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return withSlash(xdg) + kVendorFolder;
    std::string home = homeFolder();
    if (home.empty() || home[0] != '/') return std::string();
    return withSlash(home) + ".local/share/" + kVendorFolder;
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// The first machine-wide copy an administrator provided, or empty.
std::string machineWideFile() {
    std::string dirs = envValue("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') {
            std::string candidate = withSlash(dir) + kVendorFolder + kAssignmentsFileName;
            struct stat info {};
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A whole token that is a decimal int32, as "%d" would read it.
bool parseInt(const char* token, int32_t* value) {
    const char* digits = token;
    if (*digits == '+' || *digits == '-') ++digits;
    if (*digits == 0) return false;
    for (const char* p = digits; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    errno = 0;
    long long parsed = std::strtoll(token, nullptr, 10);
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    *value = static_cast<int32_t>(parsed);
    return true;
}

bool createFolders(const std::string& folder) {
    std::string partial;
    size_t pos = 0;
    while (pos < folder.size()) {
        size_t next = folder.find('/', pos + 1);
        if (next == std::string::npos) next = folder.size();
        partial = folder.substr(0, next);
        pos = next;
        if (partial.empty() || partial == "/") continue;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Opens a fresh temporary file next to the target; the name is unique within
// the process and O_EXCL keeps two processes apart.
int openTemporary(const std::string& folder, const std::string& base, std::string* tempPath) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 64; ++attempt) {
        *tempPath = folder + "." + base + "." + std::to_string(getpid()) + "." +
                    std::to_string(serial.fetch_add(1, std::memory_order_relaxed)) + ".tmp";
        // 0666 lets the user's umask decide, as for any other file the host writes.
        int fd = open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

AssignmentsLocation locateAssignmentsFile() {
    AssignmentsLocation location;
    std::string folder = userFolder();
    if (!folder.empty()) location.userFile = folder + kAssignmentsFileName;
    location.readFile = location.userFile;
    bool isolated = !envValue("ORBISTO_DATA_DIR").empty();
    if (!isolated && (location.userFile.empty() || !fileExists(location.userFile))) {
        std::string shared = machineWideFile();
        if (!shared.empty()) location.readFile = shared;
    }
    return location;
}

bool readAssignmentsFile(const std::string& path,
                         const std::function<void(const MidiAssignment&)>& onEntry) {
    if (path.empty()) return false;
    FILE* file = std::fopen(path.c_str(), "re");
    if (!file) return false;

    // Longer tokens cannot be an int32 anyway; they are read as text.
    char token[24];
    size_t length = 0;
    bool tooLong = false;
    bool haveFirst = false;
    int32_t first = 0;

    auto endToken = [&] {
        if (length == 0 && !tooLong) return;
        token[length] = 0;
        int32_t number = 0;
        if (!tooLong && parseInt(token, &number)) {
            if (!haveFirst) {
                first = number;
                haveFirst = true;
            } else {
                haveFirst = false;
                // The controller is kept as the signed byte the file format stores.
                auto controller = static_cast<int8_t>(static_cast<uint8_t>(number & 0xFF));
                if (controller != -1) onEntry(MidiAssignment{first, controller});
            }
        } else {
            haveFirst = false;  // text breaks a pair: a lone number before it is dropped
        }
        length = 0;
        tooLong = false;
    };

    for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
        if (isSpace(c)) {
            endToken();
        } else if (length + 1 < sizeof token) {
            token[length++] = static_cast<char>(c);
        } else {
            tooLong = true;
        }
    }
    endToken();
    std::fclose(file);
    return true;
}

bool writeAssignmentsFile(const std::string& path, const MidiAssignment* entries, size_t count) {
    size_t slash = path.rfind('/');
    if (path.empty() || path[0] != '/' || slash == std::string::npos || slash + 1 == path.size())
        return false;
    std::string folder = path.substr(0, slash + 1);
    std::string base = path.substr(slash + 1);
    if (!createFolders(folder)) return false;

    std::string tempPath;
    int fd = openTemporary(folder, base, &tempPath);
    if (fd < 0) return false;
    FILE* file = fdopen(fd, "w");
    if (!file) {
        close(fd);
        unlink(tempPath.c_str());
        return false;
    }
    bool ok = true;
    for (size_t i = 0; ok && i < count; ++i)
        ok = std::fprintf(file, "%d %d\n", entries[i].parameter, entries[i].controller) > 0;
    ok = ok && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    ok = (std::fclose(file) == 0) && ok;
    if (ok) ok = std::rename(tempPath.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(tempPath.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}
