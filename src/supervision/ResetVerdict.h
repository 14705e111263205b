// What a rule (or a button, or a script) asks of the reset door.
#pragma once

#include <string>

#include "base/ResetCause.h"

namespace torvik {

// The cause, the line that says why (empty where the cause says it alone) and the
// record's detail (the title, host, path or reason).
struct ResetVerdict {
    ResetCause cause = ResetCause::Program;
    std::string reasonLine;
    std::string detail;
};

}  // namespace torvik
