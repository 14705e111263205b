/*
 * Converts between Windows' time types and the Clock interface's LocalTime and Unix seconds.
 * Wall-clock reads come from GetLocalTime, and UTC seconds from FILETIME ticks, which SecondsOf
 * cuts to whole seconds and moves to the 1970 epoch. LocalAt and UtcOf go between the two through
 * SYSTEMTIME, in the system's current time zone. Monotonic milliseconds and pauses map directly
 * onto GetTickCount64 and Sleep.
 */
#include "platform/win32/Win32Clock.h"

#include <windows.h>

namespace torvik::win32 {
namespace {

// FILETIME counts 100 ns steps from 1601-01-01; these are the steps up to 1970-01-01.
constexpr unsigned long long kUnixEpochTicks = 116444736000000000ULL;
constexpr unsigned long long kTicksPerSecond = 10000000ULL;

// Milliseconds and day of week are dropped; LocalTime keeps whole seconds only.
LocalTime FromSystemTime(const SYSTEMTIME& t) {
    return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

// Sub-second ticks are cut off, not rounded: kUnixEpochTicks + 15,000,000 ticks gives 1, not 2.
// Dividing each term before subtracting gives the same result because the epoch offset is a whole
// number of seconds.
long long SecondsOf(const FILETIME& f) {
    const unsigned long long ticks = (static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
    return static_cast<long long>(ticks / kTicksPerSecond) - static_cast<long long>(kUnixEpochTicks / kTicksPerSecond);
}

}  // namespace

LocalTime Win32Clock::Now() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return FromSystemTime(t);
}

void Win32Clock::Pause(unsigned milliseconds) { Sleep(milliseconds); }

// Counts from boot and ignores changes to the wall clock, so differences between two calls give
// true elapsed time.
long long Win32Clock::MonotonicMs() { return static_cast<long long>(GetTickCount64()); }

long long Win32Clock::UtcSeconds() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return SecondsOf(now);
}

// Reverses SecondsOf: whole seconds since 1970 are turned back into ticks since 1601.
LocalTime Win32Clock::LocalAt(long long utcSeconds) {
    const unsigned long long ticks =
        static_cast<unsigned long long>(utcSeconds + static_cast<long long>(kUnixEpochTicks / kTicksPerSecond)) *
        kTicksPerSecond;
    // FILETIME takes the low 32 bits first, then the high 32.
    const FILETIME file{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, local{};
    // Null: the time zone in force now, with the daylight-saving rule of that date.
    if (!FileTimeToSystemTime(&file, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return LocalTime{};
    // Any failure above gives a zeroed LocalTime instead.
    return FromSystemTime(local);
}

// On failure utcSeconds is left as the caller passed it. Fields are narrowed to WORD, and day of
// week and milliseconds stay zero.
bool Win32Clock::UtcOf(const LocalTime& t, long long& utcSeconds) {
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(t.year);
    local.wMonth = static_cast<WORD>(t.month);
    local.wDay = static_cast<WORD>(t.day);
    local.wHour = static_cast<WORD>(t.hour);
    local.wMinute = static_cast<WORD>(t.minute);
    local.wSecond = static_cast<WORD>(t.second);
    SYSTEMTIME utc{};
    FILETIME file{};
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &file)) return false;
    utcSeconds = SecondsOf(file);
    return true;
}

}  // namespace torvik::win32
