// MIDI learn state machine: arm on a controller, assign on its second message.
#include "engine/midi_learn.h"

std::atomic<uint8_t> lastLearnController{kNoLearnController};

namespace {
constexpr float kMidiScale = 0.007874016f;  // 1/127: data byte to 0..1
}

void MidiLearn::startMidiLearn(int32_t index, MidiLearnTarget& target) {
    // Only parameters can be learned; other tags would bind a controller to nothing.
    if (index < 0 || index >= MidiAssignmentMap::kParameters) return;
    int32_t word = learnWord.load(std::memory_order_acquire);
    for (;;) {
        if (!listening(word)) {
            if (learnWord.compare_exchange_weak(word, kListening | index, std::memory_order_acq_rel)) {
                target.highlight(index, true);
                return;
            }
        } else if (parameterOf(word) != index) {
            if (learnWord.compare_exchange_weak(word, kListening | index, std::memory_order_acq_rel)) {
                target.highlight(parameterOf(word), false);
                target.highlight(index, true);
                return;
            }
        } else if (learnWord.compare_exchange_weak(word, index, std::memory_order_acq_rel)) {
            // Asked again for the control being learned: forget it. Posted after
            // the state change, so a learn completing meanwhile is not undone.
            pendingForgets.fetch_or(1u << index, std::memory_order_release);
            target.highlight(index, false);
            return;
        }
        // The event thread completed a learn meanwhile: decide again on the new state.
    }
}

void MidiLearn::applyPendingForgets(MidiLearnTarget& target) {
    if (pendingForgets.load(std::memory_order_relaxed) == 0) return;
    uint32_t mask = pendingForgets.exchange(0, std::memory_order_acquire);
    if (mask == 0) return;  // another thread carried them out and saved
    for (int32_t p = 0; p < MidiAssignmentMap::kParameters; ++p)
        if (mask & (1u << p)) midiAssignments.removeParameter(p);
    target.saveAssignments(midiAssignments);
}

void MidiLearn::claimMap() {
    while (mapClaimed.exchange(true, std::memory_order_acquire)) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

bool MidiLearn::tryApplyPendingForgets(MidiLearnTarget& target) {
    if (mapClaimed.exchange(true, std::memory_order_acquire)) return false;
    applyPendingForgets(target);
    releaseMap();
    return true;
}

void MidiLearn::handleControlChange(int32_t controller, int32_t value, MidiLearnTarget& target) {
    controller &= 0x7F;
    value &= 0x7F;
    int32_t word = learnWord.load(std::memory_order_acquire);
    int32_t parameter = 0;
    for (;;) {
        applyPendingForgets(target);
        if (!listening(word)) {
            const float normalized = static_cast<float>(value) * kMidiScale;
            midiAssignments.forEachParameter(static_cast<int8_t>(controller), [&](int32_t p) {
                target.setParameterFromController(p, normalized);
            });
            return;
        }
        if (controller != lastLearnController.load(std::memory_order_relaxed)) {
            lastLearnController.store(static_cast<uint8_t>(controller), std::memory_order_relaxed);
            return;
        }
        parameter = parameterOf(word);
        if (learnWord.compare_exchange_weak(word, parameter, std::memory_order_acq_rel)) break;
    }
    // The same controller twice in a row: assign it.
    midiAssignments.removeFirst(static_cast<int8_t>(controller), parameter);
    midiAssignments.insert(static_cast<int8_t>(controller), parameter);
    target.saveAssignments(midiAssignments);
    lastLearnController.store(kNoLearnController, std::memory_order_relaxed);
    target.highlight(parameter, false);
}
