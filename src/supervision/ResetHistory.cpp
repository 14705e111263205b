/*
 * Turns reset records into history lines and back, and keeps the history file. Load reads only the
 * file's tail and keeps the lines that parse. Append adds one record in memory and durably on
 * disk. CompactIfGrown rewrites the file with its last kResetHistoryKept lines once the count on
 * disk passes twice that. records_ and lines_ grow and shrink together, so lines_[i] is always the
 * line of records_[i], while linesOnDisk_ alone decides when compaction is due.
 */
#include "supervision/ResetHistory.h"

#include <cstdio>

#include "base/GbkText.h"
#include "platform/FileReplace.h"
#include "storage/ConfigFile.h"
#include "storage/DurableFile.h"
#include "storage/LastRun.h"
#include "storage/StoredTime.h"

namespace torvik {
namespace {

// Indexed by ResetCause.
const char* const kCauseKeys[] = {"program", "adapters", "adapters", "website", "reset-now",
                                  "hung",    "file",     "script",   "miner",     "scheduled"};
// The table needs one key per cause, in enum order; adding a cause without its key stops the
// build.
static_assert(sizeof kCauseKeys / sizeof kCauseKeys[0] == kResetCauseCount, "every cause needs its key word");

// A cause is one or more lowercase letters or hyphens. This turns away stray text whose second
// tab-separated field is anything else, yet still accepts words this release does not write.
bool IsCauseWord(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || c == '-')) return false;
    return true;
}

}  // namespace

const char* ResetCauseKey(ResetCause cause) { return kCauseKeys[static_cast<int>(cause)]; }

// The first match wins, so "adapters", which appears twice in the table, maps to the earlier of
// the two adapter causes.
bool ResetCauseOfKey(const std::string& key, ResetCause& cause) {
    for (int i = 0; i < kResetCauseCount; ++i)
        if (key == kCauseKeys[i]) {
            cause = static_cast<ResetCause>(i);
            return true;
        }
    return false;
}

std::string ResetRecordLine(const ResetRecord& record) {
    std::string detail = record.detail;
    // A tab or line break in the detail would split the record's fields or lines, so every control
    // byte and DEL becomes a space before the cut.
    for (char& c : detail)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return FormatUtc(record.utc) + "\t" + record.cause + "\t" + CutAtCharBoundary(detail, kResetDetailMaxBytes) +
           "\r\n";
}

bool ParseResetRecord(const std::string& line, Clock& clock, ResetRecord& record) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) {  // an earlier release's line: the local time alone
        record.cause.clear();
        record.detail.clear();
        // The old line must be exactly 19 characters and parse as a stored time. Cause and detail
        // stay empty, so Counted() counts it toward the limit.
        return line.size() == 19 && ParseStoredTime(line, clock, record.utc);
    }
    const std::size_t second = line.find('\t', tab + 1);
    if (second == std::string::npos) return false;  // cut before the detail's tab
    record.cause = line.substr(tab + 1, second - tab - 1);
    record.detail = line.substr(second + 1);
    return IsCauseWord(record.cause) && ParseStoredTime(line.substr(0, tab), clock, record.utc);
}

constexpr const char kFailureMark[] = ", failure ";

std::string WebsiteRecordDetail(const std::string& site, int failures) {
    return site + kFailureMark + std::to_string(failures);
}

bool ParseWebsiteRecordDetail(const std::string& detail, int& failures) {
    const std::size_t at = detail.rfind(kFailureMark);
    if (at == std::string::npos) return false;
    // sizeof kFailureMark - 1 is the mark's length without its terminator. rfind takes the last
    // mark, so "a, failure b, failure 12" still gives "12".
    const std::string n = detail.substr(at + sizeof kFailureMark - 1);
    // At most three digits keeps stoi far from overflow; 256 to 999 are then refused by the check
    // below.
    if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos) return false;
    failures = std::stoi(n);
    return failures <= 255;
}

std::string ResetHistory::Text(const std::vector<ResetRecord>& records) {
    std::string text;
    // Only the last kResetHistoryKept records are written: with 250 records, first is 150, and
    // records 150 to 249 become the text.
    const std::size_t first = records.size() > kResetHistoryKept ? records.size() - kResetHistoryKept : 0;
    for (std::size_t i = first; i < records.size(); ++i) text += ResetRecordLine(records[i]);
    return text;
}

void ResetHistory::Load(Clock& clock) {
    records_.clear();
    lines_.clear();
    bool fromStart = true;
    std::vector<std::string> lines = SplitLines(ReadFileTail(kResetHistoryFile, kResetHistoryTailBytes, fromStart));
    if (!fromStart && !lines.empty()) lines.erase(lines.begin());  // may start inside a line
    for (const std::string& line : lines) {
        ResetRecord record;
        if (!ParseResetRecord(line, clock, record)) continue;
        records_.push_back(record);
        lines_.push_back(line);
    }
    // A file larger than what was read holds more than can be counted: it is due for compaction.
    linesOnDisk_ = fromStart ? lines.size() : 2 * kResetHistoryKept + 1;
    writable_ = CanAppend(kResetHistoryFile);
}

bool ResetHistory::Append(const ResetRecord& record) {
    const std::string line = ResetRecordLine(record);
    records_.push_back(record);
    // lines_ holds the line without its CR LF, as Load stores lines, so CompactIfGrown adds the
    // break back the same way for both.
    lines_.push_back(line.substr(0, line.size() - 2));
    ++linesOnDisk_;
    // Memory stays bounded in a run that resets often: the limit never needs more than its last 100.
    if (records_.size() > 10 * kResetHistoryKept) {
        // Dropping 100 once the count passes 1000 leaves 901, so trimming runs once per hundred
        // appends, not on every append.
        records_.erase(records_.begin(), records_.begin() + kResetHistoryKept);
        lines_.erase(lines_.begin(), lines_.begin() + kResetHistoryKept);
    }
    // A line the last reset cut short gets its end first, so that it cannot swallow this one.
    writable_ = AppendLineDurably(kResetHistoryFile, line);
    // A failed append still leaves the record in memory, so the limit counts it for the rest of
    // this run.
    return writable_;
}

void ResetHistory::CompactIfGrown() {
    // Nothing is rewritten while the last write failed. Up to 200 lines are left alone; the 201st
    // triggers the rewrite.
    if (linesOnDisk_ <= 2 * kResetHistoryKept || !writable_) return;
    std::string text;
    // Only lines that parsed are written back, so unparsable lines on disk are gone after
    // compaction.
    const std::size_t first = lines_.size() > kResetHistoryKept ? lines_.size() - kResetHistoryKept : 0;
    for (std::size_t i = first; i < lines_.size(); ++i) text += lines_[i] + "\r\n";
    // When the replace fails, linesOnDisk_ stays high, so the next call tries again.
    if (!WriteFileAtomically(kResetHistoryFile, text, ReplaceFileAtomically)) return;
    linesOnDisk_ = lines_.size() - first;
}

}  // namespace torvik
