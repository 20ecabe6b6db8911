// Runs orbisto-render as a subprocess and reads and writes the files it works on.
#include "tests/tools/render_test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <smf.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/render/demo_signal.h"
#include "tools/vsthost/vst_host.h"

extern char** environ;

namespace rendertest {

namespace {

// Reads the whole file as raw bytes. A path that cannot be opened gives an empty string, because
// nothing is copied from the unopened buffer.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Removes a file or a folder with everything in it, folders a test locked included.
void removeTree(const std::string& path) {
    struct stat st;
    // lstat does not follow a symlink, so a link is unlinked as itself and the folder it points to
    // is left alone.
    if (::lstat(path.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(path.c_str());
        return;
    }
    ::chmod(path.c_str(), 0700);
    // Names are collected and the handle closed before recursing, so removals never disturb the
    // readdir walk and only one directory per level is open.
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    // Children go first, so rmdir then finds the folder empty.
    for (const std::string& name : names) removeTree(path + "/" + name);
    ::rmdir(path.c_str());
}

}  // namespace

// args[0] is used as a path as it stands, with no PATH search. Output goes to temporary files
// rather than pipes, so the child can write any amount without blocking while this process waits
// for it.
RunResult runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    char outTemplate[] = "/tmp/orbisto-render-out-XXXXXX";
    char errTemplate[] = "/tmp/orbisto-render-err-XXXXXX";
    // mkstemp fills in the XXXXXX in place, so the templates then hold the real names that are
    // read and unlinked below.
    const int outFd = ::mkstemp(outTemplate);
    const int errFd = ::mkstemp(errTemplate);
    // posix_spawn wants non-const char*, so a local copy is taken; `all` and `variables` must
    // outlive the spawn call.
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    // The child's stdin is /dev/null, so any read sees end of file at once instead of waiting on
    // the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The test's own environment, with env's NAME=VALUE entries in place of their names.
    std::vector<std::string> variables = env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // With no '=' in an entry, find gives npos and the whole entry is taken as the name.
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // rfind(..., 0) == 0 is a prefix test. With env {"HOME=/x"}, the inherited HOME=... is
        // dropped, but HOMEDIR=... is kept because "HOME=/x" does not start with "HOMEDIR=".
        for (const std::string& v : env) replaced = replaced || v.rfind(name + "=", 0) == 0;
        if (!replaced) variables.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(&v[0]);
    envp.push_back(nullptr);
    pid_t pid = 0;
    RunResult result;
    // If the spawn fails, exitCode keeps its default of -1, and out and err are read from the
    // still-empty files.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by SIGKILL (9) reports 137.
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(outFd);
    ::close(errFd);
    // The files are read only after waitpid, so the child has finished writing them.
    result.out = readAll(outTemplate);
    result.err = readAll(errTemplate);
    ::unlink(outTemplate);
    ::unlink(errTemplate);
    return result;
}

RunResult runRender(const std::vector<std::string>& args) {
    // The test's environment passes unchanged, since runProgram's env defaults to empty.
    std::vector<std::string> all{ORBISTO_RENDER_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(all);
}

ScratchDir::ScratchDir() {
    std::string pattern = std::string(ORBISTO_TEST_BINARY_DIR) + "/scratch-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp edits a writable buffer. On failure dir_ stays empty, so path() gives "/name".
    if (::mkdtemp(buffer.data())) dir_ = buffer.data();
}

ScratchDir::~ScratchDir() {
    // The empty check keeps a failed construction from trying to remove "".
    if (!dir_.empty()) removeTree(dir_);
}

// Names come in readdir order, unsorted; a folder that cannot be opened gives an empty list.
std::vector<std::string> ScratchDir::files() const {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir_.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    return names;
}

bool readAudio(const std::string& path, Audio* audio) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return false;
    audio->channels = info.channels;
    audio->rate = info.samplerate;
    // Samples are interleaved, frames times channels long, and libsndfile converts them to float.
    audio->samples.resize(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(f, audio->samples.data(), info.frames);
    sf_close(f);
    // A short read returns false, but the channels, rate and buffer size have already been
    // overwritten.
    return got == info.frames;
}

// format takes libsndfile SF_FORMAT_* bits, such as SF_FORMAT_WAV | SF_FORMAT_FLOAT. sf_open
// rejects a combination it cannot write.
bool writeAudio(const std::string& path, const Audio& audio, int format) {
    SF_INFO info{};
    info.channels = audio.channels;
    info.samplerate = audio.rate;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // frames() rounds down, so trailing samples that do not fill a frame are not written.
    const sf_count_t n = static_cast<sf_count_t>(audio.frames());
    const bool ok = sf_writef_float(f, audio.samples.data(), n) == n;
    sf_close(f);
    return ok;
}

std::string fileBytes(const std::string& path) { return readAll(path); }

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// stat follows links, so a dangling symlink counts as missing.
bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

void writeNotesFile(const std::string& path, const std::vector<double>& beats, int note,
                    int tempoBpm) {
    smf_t* smf = smf_new();
    // 480 pulses per quarter note: beat 1.5 becomes pulse 720, and its note-off goes at 840, 120
    // pulses being a sixteenth.
    if (smf_set_ppqn(smf, 480) != 0) return;
    smf_track_t* track = smf_track_new();
    smf_add_track(smf, track);
    if (tempoBpm > 0) {
        // A tempo meta event holds microseconds per quarter in three big-endian bytes: 120 BPM
        // gives 500000, split into the high, middle and low bytes. With tempoBpm 0 no tempo event
        // is written.
        const int us = 60000000 / tempoBpm;
        unsigned char tempo[] = {0xFF, 0x51, 0x03, static_cast<unsigned char>(us >> 16),
                                 static_cast<unsigned char>(us >> 8),
                                 static_cast<unsigned char>(us)};
        smf_event_t* e = smf_event_new_from_pointer(tempo, sizeof tempo);
        smf_track_add_event_pulses(track, e, 0);
    }
    for (double b : beats) {
        const int on = static_cast<int>(std::lround(b * 480));
        // Status 0x90 is a note-on on the first channel at velocity 100, and 0x80 is its note-off.
        smf_track_add_event_pulses(track, smf_event_new_from_bytes(0x90, note, 100), on);
        smf_track_add_event_pulses(track, smf_event_new_from_bytes(0x80, note, 0), on + 120);
    }
    // A failed save is only printed; the caller gets no result.
    if (smf_save(smf, path.c_str()) != 0) std::fprintf(stderr, "cannot save %s\n", path.c_str());
    smf_delete(smf);
}

bool pluginNamesParameters() {
    std::string error;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    // The load error text is discarded: any load failure, or no parameters at all, simply answers
    // false.
    if (!plugin || plugin->effect()->numParams < 1) return false;
    plugin->dispatch(effOpen);
    return !plugin->paramName(0).empty();
}

bool pluginAppliesParameters() {
    std::string error;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    if (!plugin) return false;
    plugin->dispatch(effOpen);
    // Each parameter is set to both ends of 0..1, and the first whose display text changes answers
    // true. If none changes, or there are no parameters, the answer is false.
    for (int32_t i = 0; i < plugin->effect()->numParams; ++i) {
        plugin->setParameter(i, 0.0f);
        const std::string low = plugin->paramDisplay(i);
        plugin->setParameter(i, 1.0f);
        if (plugin->paramDisplay(i) != low) return true;
    }
    return false;
}

bool pluginMovesAudio() {
    ScratchDir scratch;
    // No input file is named, and the output is compared against render::demoSample at 120 BPM.
    const RunResult r = runRender({"--program", "0", scratch.path("probe.wav")});
    Audio out;
    if (r.exitCode != 0 || !readAudio(scratch.path("probe.wav"), &out) || out.channels != 2)
        return false;
    // A plug-in that only copies its input gives back the demo loop sample for sample.
    for (size_t i = 0; i < out.frames(); ++i) {
        float l = 0.0f, r2 = 0.0f;
        render::demoSample(static_cast<int64_t>(i), out.rate, 120.0, &l, &r2);
        // Any sample differing by more than 1e-6 means the plug-in changed the audio. A failed
        // render, or output that is not stereo, already answered false.
        if (std::fabs(out.at(i, 0) - l) > 1e-6f || std::fabs(out.at(i, 1) - r2) > 1e-6f)
            return true;
    }
    return false;
}

}  // namespace rendertest
