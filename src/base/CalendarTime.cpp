/*
 * Converts between date fields and a count of days using 400-year eras of 146097 days, and writes
 * or reads two fixed text shapes of 19 and 20 characters. The parsers check the shape character by
 * character before sscanf and check field ranges after it. Both go through LocalSeconds, so UTC
 * and local texts share one arithmetic with no time-zone shift.
 */
#include "base/CalendarTime.h"

#include <cstdio>

namespace torvik {
namespace {

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day comes last: January and February belong to the
    // year before.
    y -= m <= 2;
    // Floor division for negative years: y = -1 gives era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: March 1 gives 0, and January 1 gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Traced for 1970-01-01: y = 1969, era 4, yoe 369, doe 135080, and 4 * 146097 + 135080 =
    // 719468, so the result is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool InRange(const LocalTime& t) {
    // Any month may have a day up to 31, so February 30 passes here, and LocalSeconds carries it
    // over into March.
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour <= 23 &&
           t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

bool AllDigitsWhereShaped(const std::string& text, const char* shape) {
    // Walks the shape only; each caller checks the length first, so text[i] stays in range.
    for (std::size_t i = 0; shape[i]; ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A '0' in the shape requires a digit; any other shape character must match exactly.
        if (shape[i] == '0' ? !digit : text[i] != shape[i]) return false;
    }
    return true;
}

}  // namespace

long long LocalSeconds(const LocalTime& t) {
    return DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
           t.hour * 3600 + t.minute * 60 + t.second;
}

LocalTime LocalTimeAt(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // The % operator keeps the sign of the dividend, so a negative count moves back a day: -1
    // gives 23:59:59 of the day before.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    // The same floor division as in DaysFromCivil, for days before the era start.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    LocalTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next civil year, undoing the March-based count.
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

std::string FormatHourMinute(const LocalTime& t) {
    char text[8];
    // % 100 keeps each field to two digits (three with a minus sign), so the text fits the 8-byte
    // buffer.
    std::snprintf(text, sizeof text, "%02d:%02d", t.hour % 100, t.minute % 100);
    return text;
}

bool ParseLocalFields(const std::string& text, LocalTime& t) {
    if (text.size() != 19 || !AllDigitsWhereShaped(text, "0000-00-00 00:00:00")) return false;
    // The shape check has already ensured that all six fields are digits, so sscanf's return count
    // is not checked.
    std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
    return InRange(t);
}

bool ParseLocalTime(const std::string& text, long long& seconds) {
    LocalTime t;
    if (!ParseLocalFields(text, t)) return false;
    seconds = LocalSeconds(t);
    return true;
}

std::string FormatUtc(long long utcSeconds) {
    const LocalTime t = LocalTimeAt(utcSeconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

bool ParseUtcTime(const std::string& text, long long& utcSeconds) {
    if (text.size() != 20 || !AllDigitsWhereShaped(text, "0000-00-00T00:00:00Z")) return false;
    LocalTime t;
    std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
    if (!InRange(t)) return false;
    // The fields are taken as UTC with no offset, through the same arithmetic as local times.
    utcSeconds = LocalSeconds(t);
    return true;
}

}  // namespace torvik
