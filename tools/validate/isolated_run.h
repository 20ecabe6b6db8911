// Runs one check in a child process: a crash, a hang or a leak there is that
// check's failure and cannot hide the other checks.
#pragma once

#include "tools/validate/check.h"

namespace validate {

// quiet: the child's own output (the plug-in's chatter) goes to /dev/null
// instead of the validator's stderr.
Outcome runIsolated(const Check& check, const Context& context, int timeoutSeconds, bool quiet);

}  // namespace validate
