// CVSTGUITimer: running timers polled from idle, each fired on the thread that started it.
#include "gui/cvstgui_timer.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace {
// One list for the process rather than one per thread: a plug-in library that
// hosts dlopen keeps no thread-local storage, whose dynamic blocks some
// runtimes (leak checkers among them) cannot walk reliably.
struct RunningTimers {
    std::mutex lock;
    std::vector<CVSTGUITimer*> timers;
    std::atomic<uint32_t> passCounter{0};
};

RunningTimers& runningTimers() {
    static RunningTimers* list = new RunningTimers;  // never destroyed: idles may outlive static teardown
    return *list;
}

bool due(uint32_t now, uint32_t at) { return static_cast<int32_t>(now - at) >= 0; }
}  // namespace

CVSTGUITimer::CVSTGUITimer(CBaseObject* timerObject, int32_t fireTime)
    : timerObject(timerObject), fireTime(fireTime > 0 ? fireTime : 1) {}

CVSTGUITimer::~CVSTGUITimer() { stop(); }

bool CVSTGUITimer::start() {
    if (running) return true;
    running = true;
    owner = std::this_thread::get_id();
    nextDue = platform::tickCountMs() + static_cast<uint32_t>(fireTime);
    RunningTimers& list = runningTimers();
    std::lock_guard<std::mutex> guard(list.lock);
    list.timers.push_back(this);
    return true;
}

bool CVSTGUITimer::stop() {
    if (!running) return true;
    running = false;
    RunningTimers& list = runningTimers();
    std::lock_guard<std::mutex> guard(list.lock);
    list.timers.erase(std::remove(list.timers.begin(), list.timers.end(), this), list.timers.end());
    return true;
}

bool CVSTGUITimer::setFireTime(int32_t ms) {
    fireTime = ms > 0 ? ms : 1;
    if (running) nextDue = platform::tickCountMs() + static_cast<uint32_t>(fireTime);
    return true;
}

void CVSTGUITimer::fireDueTimers(uint32_t now) {
    RunningTimers& list = runningTimers();
    const std::thread::id self = std::this_thread::get_id();
    const uint32_t pass = ++list.passCounter;
    // A notification may start, stop or delete timers: look the list up afresh
    // each time, and notify without the lock. Only this thread starts, stops or
    // deletes its own timers, so the one found stays valid until it is notified.
    for (;;) {
        CVSTGUITimer* next = nullptr;
        {
            std::lock_guard<std::mutex> guard(list.lock);
            for (CVSTGUITimer* t : list.timers)
                if (t->owner == self && t->firedPass != pass && due(now, t->nextDue)) {
                    next = t;
                    break;
                }
        }
        if (!next) return;
        next->firedPass = pass;
        // A late idle fires once and the schedule restarts from now.
        next->nextDue = now + static_cast<uint32_t>(next->fireTime);
        if (next->timerObject) next->timerObject->notify(next, kMsgTimer);
    }
}
