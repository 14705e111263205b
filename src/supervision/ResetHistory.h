// The times of the resets the watch rules asked for, kept in ResetHistory.txt beside
// the exe so that they survive the resets they cause: one local time a line
// ("YYYY-MM-DD HH:MM:SS"), the last 100 kept. The reset limit counts them.
#pragma once

#include <string>
#include <vector>

#include "platform/Clock.h"

namespace torvik {

constexpr const char* kResetHistoryFile = "ResetHistory.txt";
constexpr std::size_t kResetHistoryKept = 100;

// Seconds from 1970-01-01 00:00:00 of a local time, read as if it were UTC: only
// differences between two such values are ever used.
long long LocalSeconds(const LocalTime& t);
LocalTime LocalTimeAt(long long seconds);
std::string FormatLocalTime(const LocalTime& t);
// Reads "YYYY-MM-DD HH:MM:SS" as LocalSeconds; false for any other text.
bool ParseLocalTime(const std::string& text, long long& seconds);

// The history in memory, each time as LocalSeconds, oldest first.
class ResetHistory {
public:
    // Reads the file; a missing file, or one with a line that is not a time, counts as empty.
    void Load();
    // Adds the time and writes the whole file, on the disk when this returns. False
    // when it could not be written.
    bool Record(const LocalTime& now);
    const std::vector<long long>& times() const { return times_; }

    // The text of the file for the times (the last 100); the reverse of ParseResetHistory.
    static std::string Text(const std::vector<long long>& times);
    // False when a line is not a time.
    static bool Parse(const std::string& text, std::vector<long long>& times);

private:
    std::vector<long long> times_;
};

}  // namespace torvik
