// How the effect's 16 parameters appear as LV2 control ports: each port's
// description (derived from the parameter set) and the conversions between a
// port's value in real units and the parameter's normalized value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lv2/orbisto_lv2_uris.h"
#include "params/orbisto_parameter_manager.h"

namespace orbisto_lv2 {

enum class PortKind { kContinuous, kInteger, kToggle, kEnumeration };

struct ScalePoint {
    float value;
    std::string label;
};

struct ControlPortInfo {
    uint32_t index = 0;
    int32_t parameter = -1;  // -1 for the read-only outputs
    std::string symbol;
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    PortKind kind = PortKind::kContinuous;
    bool logarithmic = false;
    std::string unit;  // a name in the units vocabulary ("hz", "pc", ...) or empty
    std::vector<ScalePoint> scalePoints;
};

class PortMap {
public:
    // The process-wide map. The first call builds it (not real-time); every
    // instance makes that call when it is created.
    static const PortMap& instance();

    // Descriptions: control inputs 0..16, control outputs kFirstOutputPort...
    const ControlPortInfo& input(uint32_t port) const { return inputs_[port]; }
    const ControlPortInfo& output(uint32_t port) const {
        return outputs_[port - kFirstOutputPort];
    }

    // Real-time conversions of control input `port` (0..16). A value outside
    // the port's range is limited to it; NaN is the caller's to refuse.
    float toNormalized(uint32_t port, float value) const;
    // The value the parameter's own conversion gives (rounded for stepped ports).
    float naturalValue(uint32_t port, float normalized) const;
    // The port value that toNormalized maps back to exactly `normalized` where
    // the port is continuous (else the nearest there is); stepped ports get
    // their natural value.
    float valueFor(uint32_t port, float normalized) const;

private:
    PortMap();
    PortMap(const PortMap&) = delete;
    PortMap& operator=(const PortMap&) = delete;

    OrbistoParameterManager free_;    // Rate in Hz
    OrbistoParameterManager synced_;  // Rate as a note value
    ControlPortInfo inputs_[kNumControlInputs];
    ControlPortInfo outputs_[kNumControlOutputs];
};

}  // namespace orbisto_lv2
