// CVSTGUITimer: a per-thread list of running timers polled from idle.
#include "gui/cvstgui_timer.h"

#include <algorithm>
#include <vector>

#include "platform/clock.h"

namespace {
thread_local std::vector<CVSTGUITimer*> runningTimers;
thread_local uint32_t passCounter = 0;

bool due(uint32_t now, uint32_t at) { return static_cast<int32_t>(now - at) >= 0; }
}  // namespace

CVSTGUITimer::CVSTGUITimer(CBaseObject* timerObject, int32_t fireTime)
    : timerObject(timerObject), fireTime(fireTime > 0 ? fireTime : 1) {}

CVSTGUITimer::~CVSTGUITimer() { stop(); }

bool CVSTGUITimer::start() {
    if (running) return true;
    running = true;
    nextDue = platform::tickCountMs() + static_cast<uint32_t>(fireTime);
    runningTimers.push_back(this);
    return true;
}

bool CVSTGUITimer::stop() {
    if (!running) return true;
    running = false;
    runningTimers.erase(std::remove(runningTimers.begin(), runningTimers.end(), this),
                        runningTimers.end());
    return true;
}

bool CVSTGUITimer::setFireTime(int32_t ms) {
    fireTime = ms > 0 ? ms : 1;
    if (running) nextDue = platform::tickCountMs() + static_cast<uint32_t>(fireTime);
    return true;
}

void CVSTGUITimer::fireDueTimers(uint32_t now) {
    const uint32_t pass = ++passCounter;
    // A notification may start, stop or delete timers: look the list up afresh each time.
    for (;;) {
        CVSTGUITimer* next = nullptr;
        for (CVSTGUITimer* t : runningTimers)
            if (t->firedPass != pass && due(now, t->nextDue)) {
                next = t;
                break;
            }
        if (!next) return;
        next->firedPass = pass;
        // A late idle fires once and the schedule restarts from now.
        next->nextDue = now + static_cast<uint32_t>(next->fireTime);
        if (next->timerObject) next->timerObject->notify(next, kMsgTimer);
    }
}
