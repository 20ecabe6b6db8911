// The assignments file writer's worker and its lock-free hand-over.
#include "engine/assignments_writer.h"

#include <cerrno>
#include <chrono>
#include <vector>

namespace {
// Live writers, so a constructor can wait for what other instances learned.
std::mutex registryMutex;
std::vector<AssignmentsWriter*>& registry() {
    static std::vector<AssignmentsWriter*> writers;
    return writers;
}
}  // namespace

AssignmentsWriter::AssignmentsWriter(std::string path) : path_(std::move(path)) {
    sem_init(&wake_, 0, 0);
    worker_ = std::thread([this] { run(); });
    std::lock_guard<std::mutex> lock(registryMutex);
    registry().push_back(this);
}

AssignmentsWriter::~AssignmentsWriter() {
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        auto& writers = registry();
        for (size_t i = 0; i < writers.size(); ++i)
            if (writers[i] == this) {
                writers.erase(writers.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
    stopping_.store(true, std::memory_order_release);
    sem_post(&wake_);
    worker_.join();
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

void AssignmentsWriter::run() {
    for (;;) {
        while (sem_wait(&wake_) != 0 && errno == EINTR) {
        }
        // Read before taking the slot: every publication counted here is in it.
        const bool stop = stopping_.load(std::memory_order_acquire);
        const int64_t covered = published_.load(std::memory_order_acquire);
        writeLatest();
        {
            std::lock_guard<std::mutex> lock(doneMutex_);
            if (covered > written_) written_ = covered;
        }
        doneChanged_.notify_all();
        if (stop) return;
    }
}

bool AssignmentsWriter::flush(int timeoutMs) {
    const int64_t target = published_.load(std::memory_order_acquire);
    std::unique_lock<std::mutex> lock(doneMutex_);
    return doneChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return written_ >= target; });
}

bool AssignmentsWriter::flushAll(int timeoutMs) {
    std::lock_guard<std::mutex> lock(registryMutex);
    bool all = true;
    for (AssignmentsWriter* writer : registry()) all = writer->flush(timeoutMs) && all;
    return all;
}
