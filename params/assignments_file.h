// The MIDI assignments file: where it lives, how it is read and how it is replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// One learned tie: a controller number (kept as a signed byte, as stored in the
// file) that drives a parameter index.
struct MidiAssignment {
    int32_t parameter;
    int8_t controller;
};

extern const char kAssignmentsFileName[];  // "Orbisto MIDI Assignments.txt"

// Where the assignments file is written, and where it is read from.
struct AssignmentsLocation {
    std::string userFile;  // absolute path of the per-user file; empty when no folder is known
    std::string readFile;  // the per-user file, or a machine-wide one when the user has none
};

// Resolves both paths from the environment:
//   $ORBISTO_DATA_DIR (used alone, no machine-wide fallback), else
//   $XDG_DATA_HOME/Quillmoor/, else ~/.local/share/Quillmoor/;
// when the per-user file does not exist, the first $XDG_DATA_DIRS folder
// (default /usr/local/share:/usr/share) holding Quillmoor/<file> is read instead.
AssignmentsLocation locateAssignmentsFile();

// Reads every "<parameter> <controller>" pair in file order and hands it to
// onEntry. Text that is not a number is skipped; a controller whose signed-byte
// value is -1 is skipped. Returns false when the file cannot be opened.
bool readAssignmentsFile(const std::string& path,
                         const std::function<void(const MidiAssignment&)>& onEntry);

// Replaces the file atomically with one "%d %d\n" line per entry: a temporary
// file in the same folder is written, flushed to disk and renamed over it.
// Missing folders are created. Returns false (leaving any old file untouched)
// on failure.
bool writeAssignmentsFile(const std::string& path, const MidiAssignment* entries, size_t count);
