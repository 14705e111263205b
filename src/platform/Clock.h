// Time: the wall clock in UTC and in local time, a clock that never goes back, and
// pauses of the calling thread. Spans (a pause, a deadline) are measured on the
// monotonic clock; times kept in files are UTC; local time is only for people.
#pragma once

#include "base/CalendarTime.h"

namespace torvik {

class Clock {
public:
    virtual ~Clock() = default;
    // The wall clock in local time, by the time zone and daylight-saving rule in force.
    virtual LocalTime Now() = 0;
    virtual void Pause(unsigned milliseconds) = 0;
    // Milliseconds from an arbitrary start; never goes back.
    virtual long long MonotonicMs() = 0;
    // The wall clock: seconds since 1970-01-01 00:00:00 UTC. It jumps when someone
    // sets the clock, but not when daylight saving or the time zone changes.
    virtual long long UtcSeconds() = 0;
    // The local time of a UTC instant, by the time zone in force now.
    virtual LocalTime LocalAt(long long utcSeconds) = 0;
    // The UTC instant of a local time (an entry written in local time); false when
    // the time cannot be converted.
    virtual bool UtcOf(const LocalTime& local, long long& utcSeconds) = 0;
};

}  // namespace torvik
