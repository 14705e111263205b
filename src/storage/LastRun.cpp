/*
 * Reads how the previous run ended from the run log's last bytes: ReadFileTail fetches them,
 * SplitLines cuts them into lines, and ReadLastRun keeps the stamped lines after the last
 * "Start..." and picks the one that decides. A close line as the very last entry means a normal
 * close. Otherwise the latest reset line wins, and for a board reboot ReasonBefore reads the cause
 * from the line logged just before it. With neither, the run stopped at its last line.
 * LastRunMessage turns that verdict into the start-up line, looking up fixed reason texts by cause
 * in kReasonTexts.
 */
#include "storage/LastRun.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace torvik {
namespace {

// 64-bit offsets: on Windows a long is 32 bits, and a log past 2 GiB would hide its end.
bool SeekTo(std::FILE* file, std::int64_t offset, int origin) {
#ifdef _WIN32
    return _fseeki64(file, offset, origin) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), origin) == 0;
#endif
}

std::int64_t Tell(std::FILE* file) {
#ifdef _WIN32
    return _ftelli64(file);
#else
    return static_cast<std::int64_t>(ftello(file));
#endif
}

struct Entry {
    std::string time;
    std::string message;  // first line of the message only
};

// "[ 2018-03-26 09:05:07 ] : message": the stamp is 26 bytes.
constexpr std::size_t kStampLength = 26;

bool ParseEntry(const std::string& line, Entry& entry) {
    static const char kShape[] = "[ 0000-00-00 00:00:00 ] : ";  // '0' stands for a digit
    if (line.size() < kStampLength) return false;
    // All 26 bytes must fit the shape, so a header, a blank line or a continuation line without a
    // full stamp is rejected; "[ 2018-03-26 09:05:07 ] : Start..." passes with time "2018-03-26
    // 09:05:07" (19 bytes from offset 2) and message "Start...".
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (kShape[i] == '0' ? !digit : line[i] != kShape[i]) return false;
    }
    entry.time = line.substr(2, 19);
    // The message is empty when the line holds only the stamp.
    entry.message = line.substr(kStampLength);
    return true;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The reason of a "Reboot the system!" line, told by the line the rule logged before it.
ResetCause ReasonBefore(const Entry* previous, std::string& detail) {
    // With no previous entry (the reboot line opens the run), or when no pattern below matches,
    // the cause falls through to Adapters.
    if (previous) {
        const std::string& m = previous->message;
        for (const char* head : {kResetRequestedEnglish, kResetRequestedChinese})
            if (m.compare(0, std::strlen(head), head) == 0) {
                // Detail keeps only the requester's text after the head; LastRunMessage shows it
                // in place of a fixed reason.
                detail = m.substr(std::strlen(head));
                return ResetCause::Command;
            }
        // A quoted name followed by the not-running end; detail keeps the whole line.
        if (m.size() > 1 && m[0] == '"' && EndsWith(m, "\" is not running!")) {
            detail = m;
            return ResetCause::Program;
        }
        // The miner rule's lines, in either language: a head, a part held after it, an end.
        // Before the frozen-window lines, whose Chinese end the API's own line shares.
        struct MinerLine {
            const char* head;
            const char* middle;
            const char* end;
        };
        static const MinerLine kMinerLines[] = {
            {"Hashrate ", " below ", " minutes!"},
            {"GPU ", " below ", " minutes!"},
            {"No share accepted for ", "", " minutes!"},
            {"The miner's API at ", "", " does not answer!"},
            {"算力 ", " 分钟低于 ", "!"},
            {"GPU ", " 分钟低于 ", "!"},
            {"已经 ", "", " 分钟没有被接受的份额!"},
            {"挖矿软件的 API ", "", " 没有响应!"},
        };
        for (const MinerLine& line : kMinerLines) {
            const std::size_t head = std::strlen(line.head);
            // The length test needs at least one byte between head and end, the middle is searched
            // only after the head, and an empty middle always matches: "No share accepted for 10
            // minutes!" fits the third row.
            if (m.size() > head + std::strlen(line.end) && m.compare(0, head, line.head) == 0 && EndsWith(m, line.end) &&
                m.find(line.middle, head) != std::string::npos) {
                detail = m;
                return ResetCause::Miner;
            }
        }
        // The frozen-window and watched-file lines, in either language.
        struct Tail {
            const char* middle;  // held before the end
            const char* end;
            ResetCause reason;
        };
        static const Tail kTails[] = {
            {"", " is not responding!", ResetCause::Hung},
            {"", " 没有响应!", ResetCause::Hung},
            {" has not changed for ", " seconds!", ResetCause::File},
            {" 已经 ", " 秒没有变化!", ResetCause::File},
        };
        for (const Tail& tail : kTails)
            if (m.size() > std::strlen(tail.end) && EndsWith(m, tail.end) && m.find(tail.middle) != std::string::npos) {
                detail = m;
                return tail.reason;
            }
        // These two are exact matches and leave detail empty.
        if (m == "VideoCards Nquantity error!") return ResetCause::AdaptersMonitored;
        if (m == "Internet checked error!") return ResetCause::Website;
    }
    return ResetCause::Adapters;  // the adapter rule logs no line of its own
}

struct ReasonText {
    const char* english;
    const char* chinese;
};
// Indexed by ResetCause.
const ReasonText kReasonTexts[] = {
    {"the watched program was not running", "监控的程序没有运行"},
    {"the number of display adapters changed", "显卡数量发生变化"},
    {"the number of display adapters changed (video card monitoring)", "显卡数量发生变化(显卡监控)"},
    {"the website could not be reached", "网址无法访问"},
    {"Reset now was pressed", "按下了立刻重启"},
    {"the watched window was not responding", "监控的窗口没有响应"},
    {"the watched file had stopped changing", "监控的文件不再变化"},
    {"", ""},  // a script's reset: its own reason stands in
    {"the miner's numbers showed it earning nothing", "挖矿软件的数据显示它没有产出"},
    {"the scheduled restart came due", "定时重启时间到"},
};
static_assert(sizeof kReasonTexts / sizeof kReasonTexts[0] == kResetCauseCount, "every cause needs its text");

}  // namespace

LastRun ReadLastRun(const std::string& tail, bool fromStart) {
    std::vector<std::string> lines = SplitLines(tail);
    if (!fromStart && !lines.empty()) lines.erase(lines.begin());  // may start inside a line or a character

    std::vector<Entry> run;  // the stamped lines of the last run in the tail
    for (const std::string& line : lines) {
        Entry entry;
        if (!ParseEntry(line, entry)) continue;  // header, empty lines, continuation lines
        // Each "Start..." line drops what came before it, so run holds only the last run in the
        // tail.
        if (entry.message == "Start...") run.clear();
        run.push_back(entry);
    }
    LastRun result;
    // A tail with no stamped line (empty, missing or header-only log) leaves ending None, which
    // LastRunMessage turns into an empty string.
    if (run.empty()) return result;
    // The first kept entry: the "Start..." line, or the oldest stamped line in the tail when the
    // run began before the tail.
    result.started = run.front().time;
    const Entry& last = run.back();
    // Only the very last entry counts as a normal close; a close line followed by anything else
    // goes to the checks below.
    if (last.message == kClosedLine) {
        result.ending = LastRunEnding::Closed;
        result.time = last.time;
        return result;
    }
    // Scanning backwards finds the latest reset line even when other lines follow it, so a run
    // that asked for a reset and then logged more still reads as ResetRequested at that line's
    // time.
    for (std::size_t i = run.size(); i-- > 0;) {
        const std::string& m = run[i].message;
        const bool board = m == "Reboot the system!";
        if (!board && m != "Reset the system now!" && m != "System timing reboot!") continue;
        result.ending = LastRunEnding::ResetRequested;
        result.time = run[i].time;
        // Only the board's reboot line takes its cause from the preceding line; the other two
        // reset lines name their cause themselves.
        if (board)
            result.reason = ReasonBefore(i > 0 ? &run[i - 1] : nullptr, result.detail);
        else
            result.reason = m == "Reset the system now!" ? ResetCause::ResetNow : ResetCause::Scheduled;
        return result;
    }
    // No close and no reset line: the run ended without a trace, dated by its last entry.
    result.ending = LastRunEnding::Stopped;
    result.time = last.time;
    return result;
}

std::string LastRunMessage(const LastRun& run, LanguageIndex language) {
    // Odd language indexes give the Chinese text, even ones English.
    const bool chinese = (language & 1) != 0;
    switch (run.ending) {
    case LastRunEnding::None:
        return "";
    case LastRunEnding::Closed:
        return chinese ? "上次运行：" + run.time + " 正常关闭。" : "Last run: closed normally at " + run.time + ".";
    case LastRunEnding::ResetRequested: {
        // A command reset shows the requester's text as the reason itself; every other cause uses
        // its fixed text from kReasonTexts, with any detail appended after a space.
        if (run.reason == ResetCause::Command)
            return chinese ? "上次运行：" + run.time + " 请求重启，原因：" + run.detail + "。"
                           : "Last run: restart requested at " + run.time + ": " + run.detail + ".";
        const ReasonText& reason = kReasonTexts[static_cast<int>(run.reason)];
        const std::string detail = run.detail.empty() ? "" : " " + run.detail;
        return chinese ? "上次运行：" + run.time + " 请求重启，原因：" + reason.chinese + "。" + detail
                       : "Last run: restart requested at " + run.time + ": " + reason.english + "." + detail;
    }
    case LastRunEnding::Stopped:
        return chinese ? "上次运行：" + run.time + " 之后未正常关闭(死机、断电或看门狗超时)。"
                       : "Last run: stopped without closing after its last line at " + run.time +
                             " (a hang, a power cut or the board's timeout).";
    }
    // Reached only for a value outside the four endings.
    return "";
}

std::string ReadFileTail(const char* path, std::size_t maxBytes, bool& fromStart) {
    // Set before anything can fail, so an unopened or unseekable file yields no bytes and still
    // reports them as from the start.
    fromStart = true;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return "";
    std::string bytes;
    if (SeekTo(file, 0, SEEK_END)) {
        const std::int64_t size = Tell(file);
        const std::int64_t tail = static_cast<std::int64_t>(maxBytes);
        // A 100000-byte log with maxBytes 65536 gives start 34464 and fromStart false; a 500-byte
        // log gives start 0 and the whole file.
        const std::int64_t start = size > tail ? size - tail : 0;
        fromStart = start == 0;
        if (size > 0 && SeekTo(file, start, SEEK_SET)) {
            bytes.resize(static_cast<std::size_t>(size - start));
            // The string is shrunk to what fread actually returned, so a short read gives fewer
            // bytes rather than zero padding.
            bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
        }
    }
    std::fclose(file);
    return bytes;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final LF ends the loop without adding an empty line: "a\r\nb\n" gives "a" and "b", while
    // an empty line in the middle stays as an empty string.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Dropping one trailing CR lets CR LF and LF ends give the same lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace torvik
