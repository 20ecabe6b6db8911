// The learned controller ties, kept sorted by controller and then by insertion.
#include "engine/midi_assignment_map.h"

#include <cstring>

// Copies only the first count_ entries rather than the whole capacity; present_ is always copied
// whole.
MidiAssignmentMap& MidiAssignmentMap::operator=(const MidiAssignmentMap& other) {
    if (this == &other) return *this;
    count_ = other.count_;
    std::memcpy(present_, other.present_, sizeof present_);
    std::memcpy(entries_, other.entries_, count_ * sizeof(MidiAssignment));
    return *this;
}

// Binary search for the first entry whose controller is not below the argument. With controllers
// [1,3,3,5] and 3, the result is 1; with 9, count_.
size_t MidiAssignmentMap::lowerBound(int8_t controller) const {
    size_t low = 0, high = count_;
    while (low < high) {
        size_t mid = (low + high) / 2;
        if (entries_[mid].controller < controller) low = mid + 1;
        else high = mid;
    }
    return low;
}

// First entry whose controller is above the argument: [1,3,3,5] with 3 gives 3, the slot where a
// new pair for controller 3 goes.
size_t MidiAssignmentMap::upperBound(int8_t controller) const {
    size_t low = 0, high = count_;
    while (low < high) {
        size_t mid = (low + high) / 2;
        if (entries_[mid].controller <= controller) low = mid + 1;
        else high = mid;
    }
    return low;
}

bool MidiAssignmentMap::contains(int8_t controller, int32_t parameter) const {
    if (parameter < 0 || parameter >= kParameters) return false;
    // Answered from the bitmask in constant time; keySlot maps negative controller bytes to slots
    // 128 to 255.
    return (present_[keySlot(controller)] >> parameter) & 1u;
}

bool MidiAssignmentMap::insert(int8_t controller, int32_t parameter) {
    if (parameter < 0 || parameter >= kParameters || contains(controller, parameter)) return false;
    if (count_ >= kCapacity) return false;
    size_t at = upperBound(controller);
    // Shifts the tail up one slot to open a gap at `at`.
    std::memmove(entries_ + at + 1, entries_ + at, (count_ - at) * sizeof(MidiAssignment));
    entries_[at] = MidiAssignment{parameter, controller};
    ++count_;
    present_[keySlot(controller)] |= static_cast<uint16_t>(1u << parameter);
    return true;
}

bool MidiAssignmentMap::removeFirst(int8_t controller, int32_t parameter) {
    if (!contains(controller, parameter)) return false;
    // Only the controller's own run of entries is scanned.
    for (size_t i = lowerBound(controller); i < count_ && entries_[i].controller == controller; ++i) {
        if (entries_[i].parameter != parameter) continue;
        std::memmove(entries_ + i, entries_ + i + 1, (count_ - i - 1) * sizeof(MidiAssignment));
        --count_;
        present_[keySlot(controller)] &= static_cast<uint16_t>(~(1u << parameter));
        return true;
    }
    return false;
}

int MidiAssignmentMap::removeParameter(int32_t parameter) {
    if (parameter < 0 || parameter >= kParameters) return 0;
    size_t kept = 0;
    // Compacts in one pass, keeping the survivors in their order.
    for (size_t i = 0; i < count_; ++i) {
        if (entries_[i].parameter == parameter) {
            present_[keySlot(entries_[i].controller)] &= static_cast<uint16_t>(~(1u << parameter));
            continue;
        }
        entries_[kept++] = entries_[i];
    }
    int removed = static_cast<int>(count_ - kept);
    count_ = kept;
    return removed;
}

void MidiAssignmentMap::clear() {
    // Old entries need no wiping, since only the first count_ are ever read.
    count_ = 0;
    std::memset(present_, 0, sizeof present_);
}
