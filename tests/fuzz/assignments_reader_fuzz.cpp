// The assignments file reader on any bytes: whatever it accepts survives a
// write and a second read unchanged, and nothing it reads breaks the map.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/midi_assignment_map.h"
#include "params/assignments_file.h"
#include "tests/fuzz/scratch_folder.h"

namespace {

MidiAssignmentMap readMap(const std::string& path) {
    MidiAssignmentMap map;
    readAssignmentsFile(path, [&map](const MidiAssignment& e) { map.insert(e.controller, e.parameter); });
    return map;
}

bool same(const MidiAssignmentMap& a, const MidiAssignmentMap& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].controller != b[i].controller || a[i].parameter != b[i].parameter) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every input is written and replaced on disk.
    static const ScratchFolder scratch;
    const std::string& folder = scratch.path();
    const std::string input = folder + "/input.txt";
    const std::string output = folder + "/Orbisto MIDI Assignments.txt";
    if (FILE* f = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const MidiAssignmentMap first = readMap(input);
    if (!writeAssignmentsFile(output, first.data(), first.size())) std::abort();
    if (!same(first, readMap(output))) std::abort();
    return 0;
}
