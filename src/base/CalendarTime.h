// Calendar arithmetic on plain date-and-time fields, and the text forms of times:
// UTC with a Z ("2026-12-13T02:30:00Z") as the program's files keep them, the local
// time alone ("2026-12-13 10:30:00") as people read it and earlier releases stored it.
#pragma once

#include <string>

namespace torvik {

struct LocalTime {
    int year = 0;    // full year
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to 31
    int hour = 0;    // 0 to 23
    int minute = 0;
    int second = 0;
};

// Seconds from 1970-01-01 00:00:00 of the fields, read as if they were UTC.
long long LocalSeconds(const LocalTime& t);
LocalTime LocalTimeAt(long long seconds);
// "YYYY-MM-DD HH:MM:SS".
std::string FormatLocalTime(const LocalTime& t);
// "HH:MM", the time of day as a person reads it on the status line and in the log.
std::string FormatHourMinute(const LocalTime& t);
// Reads "YYYY-MM-DD HH:MM:SS" as LocalSeconds; false for any other text.
bool ParseLocalTime(const std::string& text, long long& seconds);
bool ParseLocalFields(const std::string& text, LocalTime& t);

// "YYYY-MM-DDTHH:MM:SSZ" of a UTC instant.
std::string FormatUtc(long long utcSeconds);
// Reads "YYYY-MM-DDTHH:MM:SSZ" into UTC seconds; false for any other text.
bool ParseUtcTime(const std::string& text, long long& utcSeconds);

}  // namespace torvik
