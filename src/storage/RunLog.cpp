/*
 * Turns each event into a stamped line, shows it in the log control and appends it durably to
 * RunLog.txt, the same bytes in both places.
 */
#include "storage/RunLog.h"

#include <cstdio>

#include "base/GbkText.h"
#include "platform/FileReplace.h"
#include "storage/DurableFile.h"
#include "storage/SettingsControlIds.h"

namespace torvik {

std::string FormatLogLine(const LocalTime& t, const std::string& message, bool firstOfRun) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%s[ %4d-%02d-%02d %02d:%02d:%02d ] : ", firstOfRun ? "\r\n" : "", t.year,
                  t.month, t.day, t.hour, t.minute, t.second);
    const std::string head = stamp;
    // Room for the message after the head and the closing CR LF: 511 - 26 - 2 = 483 bytes, or 481
    // on a run's first line.
    const std::size_t room = kLogLineLimit - head.size() - 2;
    return head + CutAtCharBoundary(message, room) + "\r\n";
}

void RunLog::AppendLog(const std::string& message) {
    const LocalTime now = clock_.Now();
    // Only the first line after construction opens with CR LF, which sets runs apart in the file.
    const bool first = !firstLineWritten_;
    firstLineWritten_ = true;
    const std::string line = FormatLogLine(now, message, first);
    logBuffer_ += line;
    if (logBuffer_.size() > kLogScreenLimit) logBuffer_.clear();
    dialog_.SetItemText(ctl::kLog, logBuffer_);
    dialog_.ScrollItemToEnd(ctl::kLog);  // new text starts at the top: bring the newest line into view
    writable_ = AppendDurably(kRunLogFile, line);
}

void RunLog::EnsureRunLog() {
    if (!FileExists(kRunLogFile)) AppendDurably(kRunLogFile, "Great RunLog File!\r\n");
}

void RunLog::Clear() {
    logBuffer_.clear();
    dialog_.SetItemText(ctl::kLog, logBuffer_);
}

}  // namespace torvik
