// The cause of the previous run's reset, as the reset history recorded it before
// the byte went out. The run log's prose tells how the run ended; the record tells
// why, for the runs that wrote one (the prose alone speaks for earlier releases).
#pragma once

#include <vector>

#include "platform/Clock.h"
#include "storage/LastRun.h"
#include "supervision/ResetHistory.h"

namespace torvik {

// `run` as read from the run log, with the cause of the newest record written
// during that run (later than its first line) where there is one. When the record
// and the log agree, the log's reason line stays the detail.
LastRun WithRecordedCause(LastRun run, const std::vector<ResetRecord>& records, Clock& clock);

}  // namespace torvik
