// The assignments file writer's worker and its lock-free hand-over.
#include "engine/assignments_writer.h"

#include <cerrno>
#include <chrono>

namespace {
// Live writers, so a constructor can wait for what other instances learned: an
// intrusive list, so nothing is left on the heap when the library is unloaded.
std::mutex registryMutex;
AssignmentsWriter* registryHead = nullptr;
}  // namespace

AssignmentsWriter::AssignmentsWriter(std::string path) : path_(std::move(path)) {
    sem_init(&wake_, 0, 0);
    // A small stack: the worker only formats short lines.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    workerRunning_ = pthread_create(&worker_, &attributes, &AssignmentsWriter::runThread, this) == 0;
    pthread_attr_destroy(&attributes);
    std::lock_guard<std::mutex> lock(registryMutex);
    nextWriter_ = registryHead;
    registryHead = this;
}

AssignmentsWriter::~AssignmentsWriter() {
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        for (AssignmentsWriter** link = &registryHead; *link; link = &(*link)->nextWriter_)
            if (*link == this) {
                *link = nextWriter_;
                break;
            }
    }
    if (workerRunning_) {
        stopping_.store(true, std::memory_order_release);
        sem_post(&wake_);
        pthread_join(worker_, nullptr);
    } else {
        std::lock_guard<std::mutex> lock(doneMutex_);
        writeLatest();
    }
    sem_destroy(&wake_);
}

void AssignmentsWriter::publish(const MidiAssignmentMap& map) {
    slots_[back_] = map;
    uint8_t previous = middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel);
    back_ = previous & 3;
    published_.fetch_add(1, std::memory_order_release);
    sem_post(&wake_);  // never blocks: wakes the worker if it sleeps
}

bool AssignmentsWriter::writeLatest() {
    if ((middle_.load(std::memory_order_acquire) & kFresh) == 0) return false;
    uint8_t previous = middle_.exchange(front_, std::memory_order_acq_rel);
    front_ = previous & 3;
    const MidiAssignmentMap& map = slots_[front_];
    if (!path_.empty() && !writeAssignmentsFile(path_, map.data(), map.size()))
        failures_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void* AssignmentsWriter::runThread(void* self) {
    static_cast<AssignmentsWriter*>(self)->run();
    return nullptr;
}

void AssignmentsWriter::markWritten(int64_t covered) {
    {
        std::lock_guard<std::mutex> lock(doneMutex_);
        if (covered > written_) written_ = covered;
    }
    doneChanged_.notify_all();
}

void AssignmentsWriter::run() {
    for (;;) {
        while (sem_wait(&wake_) != 0 && errno == EINTR) {
        }
        // Read before taking the slot: every publication counted here is in it.
        const bool stop = stopping_.load(std::memory_order_acquire);
        const int64_t covered = published_.load(std::memory_order_acquire);
        writeLatest();
        markWritten(covered);
        if (stop) return;
    }
}

bool AssignmentsWriter::flush(int timeoutMs) {
    const int64_t target = published_.load(std::memory_order_acquire);
    std::unique_lock<std::mutex> lock(doneMutex_);
    if (!workerRunning_) {
        writeLatest();
        written_ = target;
        return true;
    }
    return doneChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return written_ >= target; });
}

bool AssignmentsWriter::flushAll(int timeoutMs) {
    std::lock_guard<std::mutex> lock(registryMutex);
    bool all = true;
    for (AssignmentsWriter* writer = registryHead; writer; writer = writer->nextWriter_)
        all = writer->flush(timeoutMs) && all;
    return all;
}
