// The bundle's description in Turtle, written from the parameter set and the
// factory programs: the manifest, the two plug-ins with their ports, and the
// factory programs as presets of both.
#pragma once

#include <string>

namespace orbisto_lv2 {

struct BundleText {
    std::string manifest;  // manifest.ttl
    std::string plugins;   // orbisto.ttl
    std::string presets;   // presets.ttl
};

// minorVersion and microVersion are the plug-ins' LV2 version numbers.
BundleText writeBundleText(int minorVersion, int microVersion);

// A float as a Turtle decimal: the fewest decimals that read back as the same
// float ("50.0", "0.01", "-99.0").
std::string turtleNumber(float value);

}  // namespace orbisto_lv2
