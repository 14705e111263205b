// The counts the operator's view and the metrics show, kept by the tick, the rules
// and the reset door.
#pragma once

#include <cstdint>

#include "base/ResetCause.h"

namespace torvik {

// What the operator's view counts; nothing here changes what the program does.
struct OperatorCounters {
    std::uint64_t feedsSent = 0;
    long long lastFeedMs = -1;  // monotonic time of the last feed; -1 never
    std::uint64_t resetCommands[kResetCauseCount] = {};
    std::uint64_t healthPasses = 0;
    unsigned adaptersNow = 0;
    int websiteLastResult = -1;  // -1 none yet, 0 unreachable, 1 reachable
    double websiteLastSeconds = 0;
    long long websiteAskedMs = -1;  // when the pass's request went out; -1 none out
    double hungSeconds = 0;         // the watched window, hung as of the last pass
    double fileAgeSeconds = -1;     // the watched file, as of the last look; -1 unknown
    int programLastResult = -1;     // the watched program at the last pass: -1 none yet, 0 missing, 1 running
};

}  // namespace torvik
