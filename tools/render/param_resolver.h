// Turns "NAME=VALUE" into a parameter index and a normalized value, for any
// effect: names, display texts and labels are read through the VST 2.4 ABI.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/vsthost/vst_host.h"

namespace render {

class ParamResolver {
public:
    explicit ParamResolver(vsthost::Plugin* plugin) : plugin_(plugin) {}

    // By the name the host sees (exact, then ignoring case and spaces), or by number.
    bool findParameter(const std::string& name, int32_t* index, std::string* error);

    // VALUE is a normalized number 0..1, or display terms ("square", "75", "1/8.",
    // "1.5 s"); "norm:X" and "display:X" force one reading. A reading is taken only
    // where it is unambiguous. Leaves the parameter as it was.
    bool resolveValue(int32_t index, const std::string& value, float* normalized,
                      std::string* error);

    // Parses NAME=VALUE, resolves it and sets the parameter.
    bool apply(const std::string& assignment, std::string* error);

    // A note for the user when a display value could only be approximated; empty otherwise.
    const std::string& lastNote() const { return note_; }

    // One line on what the parameter accepts, from its display texts.
    std::string acceptedValues(int32_t index);

    static constexpr int kGridSteps = 2000;

private:
    struct Point {
        float normalized;
        std::string display;  // trimmed
        std::string label;    // trimmed
        bool numeric;
        double number;
        int decimals;
    };
    std::vector<Point> scan(int32_t index);
    Point probe(int32_t index, float normalized);
    float pickInRun(int32_t index, float lo, float hi, const std::string& display, bool number);
    bool matchText(int32_t index, const std::vector<Point>& grid, const std::string& value,
                   float* normalized, std::string* shown);
    bool matchCutText(int32_t index, const std::vector<Point>& grid, const std::string& wanted,
                      float* normalized, std::string* shown);
    bool matchNumber(int32_t index, const std::vector<Point>& grid, const std::string& value,
                     float* normalized, std::string* shown);

    vsthost::Plugin* plugin_;
    std::string note_;
};

// Whether `text` has the NAME=VALUE form --set takes (both sides non-empty);
// a one-line reason if not. The parameter itself is looked up by apply().
bool checkAssignment(const std::string& text, std::string* error);

// Applies each NAME=VALUE in order; notes on approximated values go to stderr
// after "TOOL: note: ". Answers false and a one-line reason at the first that fails.
bool applyAssignments(vsthost::Plugin* plugin, const std::vector<std::string>& assignments,
                      const char* tool, std::string* error);

// Trims, lowers case and folds runs of spaces: how names and texts are compared.
std::string foldText(const std::string& text);
std::string trimText(const std::string& text);

}  // namespace render
