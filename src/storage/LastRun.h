// How the previous run ended, read from the end of the run log, so that an operator
// can tell why a PC was reset without walking to it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Language.h"
#include "base/ResetCause.h"

namespace torvik {

// Logged on every way the window closes; a run whose last line is this one ended normally.
constexpr const char* kClosedLine = "Torvik closed.";

// What begins the line a command reset logs before "Reboot the system!"; the next
// start reads the reason back after it.
constexpr const char* kResetRequestedEnglish = "Reset requested: ";
constexpr const char* kResetRequestedChinese = "请求重启：";

// The bytes of the run log read for the verdict: plenty for the last run's ending.
constexpr std::size_t kLastRunTailBytes = 64 * 1024;

enum class LastRunEnding { None, Closed, ResetRequested, Stopped };

struct LastRun {
    LastRunEnding ending = LastRunEnding::None;
    ResetCause reason = ResetCause::Program;  // for ResetRequested
    std::string time;                         // "YYYY-MM-DD HH:MM:SS" of the deciding line
    std::string detail;                       // the reason line, where there is one; a script's own reason
    std::string started;                      // local time of the run's first line in the log; empty: none
};

// Reads the verdict from the end of a run log. `tail` holds the log's last bytes;
// `fromStart` says whether they begin at the file's start (otherwise the first,
// possibly cut, line is left out).
LastRun ReadLastRun(const std::string& tail, bool fromStart);

// The line logged at start-up; empty when there was no previous run.
std::string LastRunMessage(const LastRun& run, LanguageIndex language);

// The last `maxBytes` bytes of a file; `fromStart` tells whether they are the whole file.
std::string ReadFileTail(const char* path, std::size_t maxBytes, bool& fromStart);
// The lines of a text, each without its LF or CR LF end.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace torvik
