// Writes the assignments file off the audio thread: each effect hands over
// copies of its map without allocating or locking; one worker thread for the
// whole process writes them, however many effects are alive.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/midi_assignment_map.h"

class AssignmentsWriter {
public:
    // path: the file to replace; empty means changes are kept in memory only.
    // The first live writer of the process starts the worker.
    explicit AssignmentsWriter(std::string path);
    // Writes whatever was handed over last; the last live writer stops the worker.
    ~AssignmentsWriter();
    AssignmentsWriter(const AssignmentsWriter&) = delete;
    AssignmentsWriter& operator=(const AssignmentsWriter&) = delete;

    // Real-time safe: hands over a copy of the map. A newer copy replaces one
    // the worker has not taken yet, so the file always ends with the latest map
    // and never goes back to an older one. One producer at a time: calls must
    // be ordered one after the other (the effect's learn map claim does that).
    void publish(const MidiAssignmentMap& map);

    // Puts everything handed over so far (by any writer of the process) on
    // disk before returning, in the order it was handed over: a new instance
    // reads what the others learned.
    static void flushAll();

    int64_t failedWrites() const { return failures_.load(std::memory_order_relaxed); }

    // Worker threads running now (0 or 1), for tests and diagnostics.
    static int runningWorkers();

private:
    friend class AssignmentsWorker;

    // Takes the latest copy handed over, if there is a new one.
    bool takeFresh(uint64_t* order);
    void writeTaken();

    // Triple buffer: the publisher fills back_, swaps it with middle_ and
    // marks it fresh; the worker swaps middle_ with front_ to take it.
    static constexpr uint8_t kFresh = 4;
    MidiAssignmentMap slots_[3];
    uint64_t order_[3] = {};  // the process-wide publication number of each slot's copy
    uint8_t back_ = 0;
    uint8_t front_ = 1;
    std::atomic<uint8_t> middle_{2};

    std::string path_;
    std::atomic<int64_t> failures_{0};
    // The process's list of live writers, and the worker's note of a copy it
    // took and has yet to write (both guarded by the worker's list lock).
    AssignmentsWriter* next_ = nullptr;
    bool taken_ = false;
    uint64_t takenOrder_ = 0;
};
