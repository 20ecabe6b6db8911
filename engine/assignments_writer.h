// Writes the assignments file off the audio thread: the event thread hands over
// copies of the map without allocating or locking; a small worker writes them.
#pragma once

#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/midi_assignment_map.h"

class AssignmentsWriter {
public:
    // path: the file to replace; empty means changes are kept in memory only.
    explicit AssignmentsWriter(std::string path);
    // Writes whatever was handed over last, then stops the worker.
    ~AssignmentsWriter();
    AssignmentsWriter(const AssignmentsWriter&) = delete;
    AssignmentsWriter& operator=(const AssignmentsWriter&) = delete;

    // Real-time safe, from one thread at a time: hands over a copy of the map.
    // A newer copy replaces one the worker has not taken yet, so the file always
    // ends with the latest map and never goes back to an older one.
    void publish(const MidiAssignmentMap& map);

    // Waits (up to timeoutMs) until everything handed over so far is on disk.
    bool flush(int timeoutMs = 2000);
    // flush() for every live writer of the process: a new instance reads what
    // the others learned.
    static bool flushAll(int timeoutMs = 2000);

    int64_t failedWrites() const { return failures_.load(std::memory_order_relaxed); }

private:
    static void* runThread(void* self);
    void run();
    bool writeLatest();
    void markWritten(int64_t covered);

    // Triple buffer: the publisher fills back_, swaps it with middle_ and
    // marks it fresh; the worker swaps middle_ with front_ to take it.
    static constexpr uint8_t kFresh = 4;
    MidiAssignmentMap slots_[3];
    uint8_t back_ = 0;
    uint8_t front_ = 1;
    std::atomic<uint8_t> middle_{2};

    std::string path_;
    sem_t wake_;
    std::atomic<bool> stopping_{false};
    std::atomic<int64_t> published_{0};
    std::atomic<int64_t> failures_{0};

    std::mutex doneMutex_;
    std::condition_variable doneChanged_;
    int64_t written_ = 0;  // guarded by doneMutex_: publications covered by a finished write

    pthread_t worker_{};
    // Without a worker (the system refused a thread) flush() and the
    // destructor write on their own thread instead.
    bool workerRunning_ = false;
    AssignmentsWriter* nextWriter_ = nullptr;  // the process's list of live writers
};
