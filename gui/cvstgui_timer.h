// CVSTGUITimer: calls notify on its object every fireTime milliseconds; timers
// fire from the frame's idle on the thread that started them.
#pragma once

#include <cstdint>
#include <thread>

#include "gui/cbase_object.h"

class CVSTGUITimer : public CBaseObject {
public:
    static constexpr const char* kMsgTimer = "timer fired";

    CVSTGUITimer(CBaseObject* timerObject, int32_t fireTime = 100);
    ~CVSTGUITimer() override;
    CVSTGUITimer(const CVSTGUITimer&) = delete;
    CVSTGUITimer& operator=(const CVSTGUITimer&) = delete;

    virtual bool start();
    virtual bool stop();
    bool setFireTime(int32_t ms);
    int32_t getFireTime() const { return fireTime; }
    bool isRunning() const { return running; }

    // Notifies every running timer of this thread whose time has come at `now` (ms).
    static void fireDueTimers(uint32_t now);

private:
    CBaseObject* timerObject;
    int32_t fireTime;
    uint32_t nextDue = 0;
    uint32_t firedPass = 0;
    std::thread::id owner;  // the thread that started it, and fires it
    bool running = false;
};
