// Times as the program's files keep them: UTC with a Z, and the local time alone
// that earlier releases wrote, still read by the clock's time zone.
#pragma once

#include <string>

#include "base/CalendarTime.h"
#include "platform/Clock.h"

namespace torvik {

// Reads a stored time, UTC with its Z or an earlier release's local time (converted
// by the clock's time zone), into UTC seconds; false for any other text.
bool ParseStoredTime(const std::string& text, Clock& clock, long long& utcSeconds);

}  // namespace torvik
