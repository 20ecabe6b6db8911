// MIDI learn: the controller map, the learn state machine, and how learned
// controllers move parameters. Free of the effect so it can be driven alone.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/midi_assignment_map.h"

// Process-wide: the controller seen last while any instance was listening;
// kNoLearnController when none. Shared by all instances, as the learn gesture is.
constexpr uint8_t kNoLearnController = 0xFF;
extern std::atomic<uint8_t> lastLearnController;

// What the learn logic asks of its effect.
class MidiLearnTarget {
public:
    // A learned controller moved: set the parameter (no host notification).
    virtual void setParameterFromController(int32_t index, float normalized) = 0;
    // Mark or unmark the control being learned in the editor, if there is one.
    virtual void highlight(int32_t index, bool on) = 0;
    // The map changed: store a copy (must not block; called on the event thread).
    virtual void saveAssignments(const MidiAssignmentMap& copy) = 0;

protected:
    ~MidiLearnTarget() = default;
};

// The map belongs to the thread that delivers MIDI events. The editor thread
// only flips the learn state (atomically) and asks for forgets, which the event
// thread carries out before it next touches the map. While no MIDI arrives,
// another thread may carry them out instead; a claim keeps the two apart, so
// the map (and the saving of its copies) has one user at a time.
class MidiLearn {
public:
    // Event thread (or while no audio runs, e.g. construction and destruction).
    MidiAssignmentMap& assignments() { return midiAssignments; }
    const MidiAssignmentMap& assignments() const { return midiAssignments; }

    // Editor thread: learn the control `index`, or forget it when it is the one
    // already being learned.
    void startMidiLearn(int32_t index, MidiLearnTarget& target);

    // Event thread: one control change with 7-bit controller and value.
    void handleControlChange(int32_t controller, int32_t value, MidiLearnTarget& target);

    // Event thread: carries out the forgets the editor asked for, saving once
    // (nothing is saved when another thread took them first).
    void applyPendingForgets(MidiLearnTarget& target);

    // The event thread holds the claim while it handles an event list. It waits
    // only while another thread is carrying out forgets: a few microseconds, at
    // most once, when MIDI first arrives on a thread of its own.
    void claimMap();
    void releaseMap() { mapClaimed.store(false, std::memory_order_release); }
    // Any other thread: carries out waiting forgets unless the map is in use.
    bool tryApplyPendingForgets(MidiLearnTarget& target);
    bool hasPendingForgets() const { return pendingForgets.load(std::memory_order_relaxed) != 0; }

    int32_t learnState() const { return listening(learnWord.load(std::memory_order_acquire)) ? 1 : 0; }
    int32_t learnParameter() const { return parameterOf(learnWord.load(std::memory_order_acquire)); }

private:
    // learnState and learnParameter travel in one word so either thread can
    // change them together with a compare-and-swap.
    static constexpr int32_t kListening = 0x100;
    static bool listening(int32_t word) { return (word & kListening) != 0; }
    static int32_t parameterOf(int32_t word) { return word & 0xFF; }

    MidiAssignmentMap midiAssignments;
    std::atomic<int32_t> learnWord{0};
    std::atomic<uint32_t> pendingForgets{0};  // bit p: forget parameter p
    std::atomic<bool> mapClaimed{false};
};
