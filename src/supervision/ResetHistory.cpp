#include "supervision/ResetHistory.h"

#include <cstdio>

#include "platform/FileReplace.h"
#include "storage/ConfigFile.h"

namespace torvik {
namespace {

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

long long LocalSeconds(const LocalTime& t) {
    return DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
           t.hour * 3600 + t.minute * 60 + t.second;
}

LocalTime LocalTimeAt(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    LocalTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::string FormatLocalTime(const LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

bool ParseLocalTime(const std::string& text, long long& seconds) {
    LocalTime t;
    char tail = 0;
    if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                                          &t.minute, &t.second, &tail) != 6)
        return false;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59 ||
        t.hour < 0 || t.minute < 0 || t.second < 0)
        return false;
    seconds = LocalSeconds(t);
    return true;
}

std::string ResetHistory::Text(const std::vector<long long>& times) {
    std::string text;
    const std::size_t first = times.size() > kResetHistoryKept ? times.size() - kResetHistoryKept : 0;
    for (std::size_t i = first; i < times.size(); ++i) text += FormatLocalTime(LocalTimeAt(times[i])) + "\r\n";
    return text;
}

bool ResetHistory::Parse(const std::string& text, std::vector<long long>& times) {
    times.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        long long seconds = 0;
        if (!ParseLocalTime(line, seconds)) return false;
        times.push_back(seconds);
    }
    return true;
}

void ResetHistory::Load() {
    times_.clear();
    std::string text;
    if (std::FILE* file = std::fopen(kResetHistoryFile, "rb")) {
        char chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
        std::fclose(file);
    }
    if (!Parse(text, times_)) times_.clear();  // damaged: rewritten whole at the next record
}

bool ResetHistory::Record(const LocalTime& now) {
    times_.push_back(LocalSeconds(now));
    if (times_.size() > kResetHistoryKept) times_.erase(times_.begin(), times_.end() - kResetHistoryKept);
    return WriteFileAtomically(kResetHistoryFile, Text(times_), ReplaceFileAtomically);
}

}  // namespace torvik
