// ResetHistory.txt beside the exe: one line per reset sent to the board or restart
// asked of Windows, whatever the cause, so that it outlives the resets it records:
//   2026-12-13T02:30:00Z<TAB>program<TAB>Miner
// the time in UTC, the cause as a key word, the detail (a title, a host, a path, a
// script's reason). Lines of earlier releases (the local time alone, a reset the
// limit counted) are still read. The reset limit counts the rules' and scripts' resets.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/ResetCause.h"
#include "platform/Clock.h"
#include "base/CalendarTime.h"

namespace torvik {

constexpr const char* kResetHistoryFile = "ResetHistory.txt";
// Records kept when the file is compacted; the file is compacted once it holds twice as many.
constexpr std::size_t kResetHistoryKept = 100;
// What is read of the file: far more than the last 100 records need, so a file grown
// large (or filled by someone else) costs neither time nor memory.
constexpr std::size_t kResetHistoryTailBytes = 64 * 1024;
constexpr std::size_t kResetDetailMaxBytes = 200;

// The cause's key word in the history ("program", "scheduled", ...); both adapter
// causes write "adapters".
const char* ResetCauseKey(ResetCause cause);
// The cause of a key word (for "adapters", ResetCause::Adapters); false for a word this release does not write.
bool ResetCauseOfKey(const std::string& key, ResetCause& cause);

struct ResetRecord {
    long long utc = 0;
    std::string cause;   // the key word; empty for an earlier release's line
    std::string detail;
    // Toward the reset limit: what the limit counted before causes were written.
    bool Counted() const { return cause != "reset-now" && cause != "scheduled"; }
};

// The record's line, CR LF included; control characters of the detail become spaces
// and a long detail is cut at a character boundary.
std::string ResetRecordLine(const ResetRecord& record);
// One line without its line break; false for anything that is not a record (a line
// cut short by a reset, text someone else wrote).
bool ParseResetRecord(const std::string& line, Clock& clock, ResetRecord& record);

// The website's detail: the site and the failure count that reset the PC
// ("www.example.com, failure 2"), from which the next start takes the count back.
std::string WebsiteRecordDetail(const std::string& site, int failures);
bool ParseWebsiteRecordDetail(const std::string& detail, int& failures);

class ResetHistory {
public:
    // Reads the last records of the file; lines that are not records are left out.
    // Then tries whether the file can be written.
    void Load(Clock& clock);
    // Appends the record in place and has it on the disk when this returns: a move
    // of a new file over the old one could be undone by the reset that follows.
    // False when it could not be written.
    bool Append(const ResetRecord& record);
    // Rewrites the file with its last records when it has grown past twice that many.
    // Only to be called while no reset is pending: the new file replaces the old by a
    // move, which a reset right after could undo.
    void CompactIfGrown();

    const std::vector<ResetRecord>& records() const { return records_; }
    // The file could be written at the last try (the check at load, or the last record).
    bool writable() const { return writable_; }

    // The text of the file for the records (the last 100).
    static std::string Text(const std::vector<ResetRecord>& records);

private:
    std::vector<ResetRecord> records_;
    std::vector<std::string> lines_;  // the records' lines as read or written
    std::size_t linesOnDisk_ = 0;     // records the file holds, as far as known
    bool writable_ = true;
};

}  // namespace torvik
