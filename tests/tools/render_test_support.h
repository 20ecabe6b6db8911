// Helpers for the orbisto-render tests: running the tool, scratch folders, audio files.
#pragma once

#include <string>
#include <vector>

namespace rendertest {

struct RunResult {
    int exitCode = -1;  // 128 + signal when killed
    std::string out;
    std::string err;
};

// Runs a program (argv[0] a path) with no shell involved, stdin empty, output
// captured; env's NAME=VALUE entries replace or add to the test's environment.
RunResult runProgram(const std::vector<std::string>& argv,
                     const std::vector<std::string>& env = {});

// Runs the built orbisto-render with these arguments.
RunResult runRender(const std::vector<std::string>& args);

// A scratch folder under the build tree, removed with its files afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    const std::string& dir() const { return dir_; }
    std::vector<std::string> files() const;  // names, hidden ones included

private:
    std::string dir_;
};

struct Audio {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved
    size_t frames() const { return channels ? samples.size() / channels : 0; }
    float at(size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

bool readAudio(const std::string& path, Audio* audio);
bool writeAudio(const std::string& path, const Audio& audio, int format);
std::string fileBytes(const std::string& path);
void writeText(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

// A MIDI file of note-ons (with note-offs a sixteenth later) at these quarter-note positions.
void writeNotesFile(const std::string& path, const std::vector<double>& beats, int note = 60,
                    int tempoBpm = 0);

// Whether the built plug-in names its parameters yet, shows what is set, and
// processes audio (not a copy of it).
bool pluginNamesParameters();
bool pluginAppliesParameters();
bool pluginMovesAudio();

}  // namespace rendertest
