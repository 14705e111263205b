#include "supervision/LastRunCause.h"

#include "base/CalendarTime.h"

namespace torvik {
namespace {

constexpr long long kHour = 3600;

// The earliest UTC instant whose local time is `text`: in the hour that a
// daylight-saving change repeats, the same local time came twice, and a record
// written in the first of them still belongs to a run that started then.
bool EarliestUtcOf(const std::string& text, Clock& clock, long long& utc) {
    LocalTime local;
    if (!ParseLocalFields(text, local) || !clock.UtcOf(local, utc)) return false;
    if (LocalSeconds(clock.LocalAt(utc - kHour)) == LocalSeconds(local)) utc -= kHour;
    return true;
}

}  // namespace

LastRun WithRecordedCause(LastRun run, const std::vector<ResetRecord>& records, Clock& clock) {
    long long started = 0;
    if (run.ending == LastRunEnding::Closed || !EarliestUtcOf(run.started, clock, started)) return run;
    const ResetRecord* newest = nullptr;  // records stand in the order they were written
    for (const ResetRecord& record : records)
        if (record.utc >= started) newest = &record;
    ResetCause cause;
    if (!newest || !ResetCauseOfKey(newest->cause, cause)) return run;
    if (run.ending == LastRunEnding::ResetRequested && newest->cause == ResetCauseKey(run.reason))
        return run;  // the log's reason line says the same, in more words
    if (run.ending != LastRunEnding::ResetRequested) {  // the log lost its reset line (it could not be written)
        run.ending = LastRunEnding::ResetRequested;
        run.time = FormatLocalTime(clock.LocalAt(newest->utc));
    }
    run.reason = cause;
    run.detail = newest->detail;
    return run;
}

}  // namespace torvik
