// The assignments file writers' shared worker and their lock-free hand-over.
#include "engine/assignments_writer.h"

#include <pthread.h>
#include <semaphore.h>

#include <cerrno>
#include <mutex>
#include <type_traits>

// The process's one worker and its list of live writers. Every member is
// trivially destructible, so nothing is torn down under a worker that is still
// writing when a host exits without closing its effects.
class AssignmentsWorker {
public:
    // The semaphore is never destroyed, for the reason above (on Linux
    // destroying one releases nothing).
    AssignmentsWorker() { sem_init(&wake_, 0, 0); }

    void add(AssignmentsWriter* writer) {
        std::lock_guard<std::mutex> life(lifecycle_);
        {
            std::lock_guard<std::mutex> lock(list_);
            writer->next_ = head_;
            head_ = writer;
        }
        // A refused thread is tried again by the next writer; until then the
        // writes happen on flushAll's and the destructors' threads.
        if (!running_.load(std::memory_order_relaxed)) start();
    }

    void remove(AssignmentsWriter* writer) {
        std::lock_guard<std::mutex> life(lifecycle_);
        bool last = false;
        {
            std::lock_guard<std::mutex> lock(list_);
            writeFreshLocked();  // this writer's last change, after any older ones
            for (AssignmentsWriter** link = &head_; *link; link = &(*link)->next_)
                if (*link == writer) {
                    *link = writer->next_;
                    break;
                }
            last = head_ == nullptr;
        }
        if (last && running_.load(std::memory_order_relaxed)) stop();
    }

    // Real-time safe: sem_post neither blocks nor allocates.
    void wake() { sem_post(&wake_); }

    void flush() {
        std::lock_guard<std::mutex> lock(list_);
        writeFreshLocked();
    }

    int running() const { return running_.load(std::memory_order_relaxed) ? 1 : 0; }

private:
    void start() {
        stopping_.store(false, std::memory_order_relaxed);
        // A small stack: the worker only formats short lines.
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, 256 * 1024);
        running_.store(pthread_create(&thread_, &attributes, &AssignmentsWorker::runThread, this) == 0,
                       std::memory_order_relaxed);
        pthread_attr_destroy(&attributes);
    }

    void stop() {
        stopping_.store(true, std::memory_order_release);
        wake();
        pthread_join(thread_, nullptr);
        running_.store(false, std::memory_order_relaxed);
    }

    static void* runThread(void* self) {
        static_cast<AssignmentsWorker*>(self)->run();
        return nullptr;
    }

    void run() {
        for (;;) {
            while (sem_wait(&wake_) != 0 && errno == EINTR) {
            }
            if (stopping_.load(std::memory_order_acquire)) return;
            flush();
        }
    }

    // Writes every writer's new copy, oldest publication first, so a file that
    // several instances share ends with the change made last.
    void writeFreshLocked() {
        for (AssignmentsWriter* writer = head_; writer; writer = writer->next_)
            writer->taken_ = writer->takeFresh(&writer->takenOrder_);
        for (;;) {
            AssignmentsWriter* oldest = nullptr;
            for (AssignmentsWriter* writer = head_; writer; writer = writer->next_)
                if (writer->taken_ && (!oldest || writer->takenOrder_ < oldest->takenOrder_)) oldest = writer;
            if (!oldest) return;
            oldest->taken_ = false;
            oldest->writeTaken();
        }
    }

    std::mutex lifecycle_;  // orders starting and stopping the worker
    std::mutex list_;       // the list of writers, and every file write
    AssignmentsWriter* head_ = nullptr;
    sem_t wake_;
    pthread_t thread_{};
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
};

static_assert(std::is_trivially_destructible<AssignmentsWorker>::value, "the worker needs no teardown");

namespace {
AssignmentsWorker worker;
std::atomic<uint64_t> publications{0};
}  // namespace

AssignmentsWriter::AssignmentsWriter(std::string path) : path_(std::move(path)) { worker.add(this); }

AssignmentsWriter::~AssignmentsWriter() { worker.remove(this); }

void AssignmentsWriter::publish(const MidiAssignmentMap& map) {
    slots_[back_] = map;
    order_[back_] = publications.fetch_add(1, std::memory_order_relaxed);
    uint8_t previous = middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel);
    back_ = previous & 3;
    worker.wake();
}

bool AssignmentsWriter::takeFresh(uint64_t* order) {
    if ((middle_.load(std::memory_order_acquire) & kFresh) == 0) return false;
    uint8_t previous = middle_.exchange(front_, std::memory_order_acq_rel);
    front_ = previous & 3;
    *order = order_[front_];
    return true;
}

void AssignmentsWriter::writeTaken() {
    const MidiAssignmentMap& map = slots_[front_];
    if (!path_.empty() && !writeAssignmentsFile(path_, map.data(), map.size()))
        failures_.fetch_add(1, std::memory_order_relaxed);
}

void AssignmentsWriter::flushAll() { worker.flush(); }

int AssignmentsWriter::runningWorkers() { return worker.running(); }
