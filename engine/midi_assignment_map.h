// The learned controller ties: an ordered multimap with fixed storage, so the
// audio thread can change it without allocating.
#pragma once

#include <cstddef>
#include <cstdint>

#include "params/assignments_file.h"
#include "params/orbisto_parameter_manager.h"

class MidiAssignmentMap {
public:
    static constexpr int32_t kParameters = OrbistoParameterManager::kNumParameters;
    // Every distinct (controller byte, parameter) pair fits, so a learn never fails.
    static constexpr size_t kCapacity = 256 * kParameters;

    MidiAssignmentMap() = default;
    MidiAssignmentMap(const MidiAssignmentMap& other) { *this = other; }
    MidiAssignmentMap& operator=(const MidiAssignmentMap& other);

    // Adds the pair after every entry with the same controller. A pair that is
    // already present, or a parameter the effect does not have, changes nothing.
    bool insert(int8_t controller, int32_t parameter);
    // Removes the first entry with this controller and parameter.
    bool removeFirst(int8_t controller, int32_t parameter);
    // Removes every entry of the parameter; answers how many went.
    int removeParameter(int32_t parameter);
    bool contains(int8_t controller, int32_t parameter) const;
    void clear();

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const MidiAssignment* data() const { return entries_; }
    const MidiAssignment& operator[](size_t i) const { return entries_[i]; }

    // Calls f(parameter) for every entry of the controller, in insertion order.
    template <class F>
    void forEachParameter(int8_t controller, F&& f) const {
        for (size_t i = lowerBound(controller); i < count_ && entries_[i].controller == controller; ++i)
            f(entries_[i].parameter);
    }

private:
    size_t lowerBound(int8_t controller) const;
    size_t upperBound(int8_t controller) const;
    static size_t keySlot(int8_t controller) { return static_cast<uint8_t>(controller); }

    size_t count_ = 0;
    uint16_t present_[256] = {};  // bit p of present_[controller byte]: the pair is in the map
    static_assert(kParameters <= 16, "one bit of present_ per parameter");
    MidiAssignment entries_[kCapacity];
};
