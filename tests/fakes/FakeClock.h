// Virtual time, as Windows keeps it: a wall clock in UTC, local time derived from it
// by a time zone whose offset changes at its daylight-saving transitions (or when
// the zone itself is changed), and a monotonic count that never goes back. The wall
// clock moves only when a test (or Elapse) moves it; Pause moves the monotonic count.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

#include "platform/Clock.h"
#include "base/CalendarTime.h"

namespace torvik::testing {

class FakeClock : public Clock {
public:
    LocalTime Now() override { return LocalAt(utc); }
    long long MonotonicMs() override { return ms; }
    void Pause(unsigned milliseconds) override {
        pausedMs += milliseconds;
        ms += milliseconds;
    }
    long long UtcSeconds() override { return utc; }
    LocalTime LocalAt(long long utcSeconds) override { return LocalTimeAt(utcSeconds + OffsetAt(utcSeconds)); }
    // Like Windows: a local time that occurs twice (the hour the clock goes back)
    // is taken in standard time, the later one; a local time that never occurs (the
    // hour skipped in spring) is taken with the offset in force before the change.
    bool UtcOf(const LocalTime& local, long long& utcSeconds) override {
        const long long fields = LocalSeconds(local);
        bool found = false;
        for (const long long offset : Offsets()) {
            const long long candidate = fields - offset;
            if (OffsetAt(candidate) == offset && (!found || candidate > utcSeconds)) {
                utcSeconds = candidate;
                found = true;
            }
        }
        if (!found) utcSeconds = fields - OffsetAt(fields - 86400);  // the day before knew the old offset
        return true;
    }

    // The offset from UTC in force from the given UTC second on (a daylight-saving
    // transition, or the user choosing another zone).
    void OffsetFrom(long long utcSeconds, long long offsetSeconds) { changes[utcSeconds] = offsetSeconds; }
    // Sets the wall clock so that local time reads `local` (by the offset in force now).
    void SetLocal(const LocalTime& local) { UtcOf(local, utc); }
    // Time passes without ticks: both clocks move on.
    void Elapse(long long seconds) {
        utc += seconds;
        ms += seconds * 1000;
    }

    long long OffsetAt(long long utcSeconds) const {
        auto at = changes.upper_bound(utcSeconds);
        return at == changes.begin() ? baseOffset : std::prev(at)->second;
    }

    long long baseOffset = 8 * 3600;  // China Standard Time, no daylight saving
    std::map<long long, long long> changes;
    // 2018-03-26 09:05:07 in China.
    long long utc = 1522026307;
    std::uint64_t pausedMs = 0;
    std::int64_t ms = 0;  // virtual milliseconds since the start of the test

private:
    std::vector<long long> Offsets() const {
        std::vector<long long> all{baseOffset};
        for (const auto& change : changes) all.push_back(change.second);
        return all;
    }
};

}  // namespace torvik::testing
