// Times as the program's files keep them: UTC with a Z ("2026-12-13T02:30:00Z"),
// and the local time alone ("2026-12-13 10:30:00") that earlier releases wrote,
// still read. Calendar arithmetic on plain date-and-time fields.
#pragma once

#include <string>

#include "platform/Clock.h"

namespace torvik {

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
// Reads a stored time, UTC with its Z or an earlier release's local time (converted
// by the clock's time zone), into UTC seconds; false for any other text.
bool ParseStoredTime(const std::string& text, Clock& clock, long long& utcSeconds);

}  // namespace torvik
