// One check of the validator's battery: a name, and a body that runs in a
// child process of its own and answers pass, fail or skipped.
#pragma once

#include <string>
#include <vector>

namespace validate {

enum class Status { kPass, kFail, kSkip };

struct Outcome {
    Status status = Status::kPass;
    std::string detail;
};

inline Outcome pass() { return {Status::kPass, {}}; }
inline Outcome fail(std::string why) { return {Status::kFail, std::move(why)}; }
inline Outcome skip(std::string why) { return {Status::kSkip, std::move(why)}; }
inline bool passed(const Outcome& o) { return o.status == Status::kPass; }

// What every check is told.
struct Context {
    std::string pluginPath;
    std::string display;  // X display for the editor checks; empty: none
};

struct Check {
    const char* name;
    Outcome (*run)(const Context&);
};

// Tells the parent what the check is doing, so a crash names the step.
void step(const std::string& what);

// The battery, by theme.
void addOrderChecks(std::vector<Check>& checks);
void addRateAndBlockChecks(std::vector<Check>& checks);
void addSignalChecks(std::vector<Check>& checks);
void addParameterChecks(std::vector<Check>& checks);
void addTextChecks(std::vector<Check>& checks);
void addEditorChecks(std::vector<Check>& checks);
void addInstanceChecks(std::vector<Check>& checks);
void addRealtimeChecks(std::vector<Check>& checks);

}  // namespace validate
