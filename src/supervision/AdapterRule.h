// The display-adapter rule: a pass whose count of working adapters differs from the
// count at start-up resets the PC; with the monitoring box checked it asks a second
// time, with its own line. (The count itself comes from AdapterFailureWatch.)
#pragma once

#include <vector>

#include "supervision/ResetVerdict.h"

namespace torvik {

class AdapterRule {
public:
    // The pass's verdicts, in the order they go to the door.
    std::vector<ResetVerdict> Judge(int adapters, int atStart, bool monitored) const;
};

}  // namespace torvik
