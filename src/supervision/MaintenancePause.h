// A maintenance pause: while it is on, the watch rules and the scheduled restart
// reset nothing (the board is still fed). It ends by itself once its span has run on
// the monotonic clock, so neither daylight saving, a new time zone nor a clock set
// back can stretch or cut it; its end is kept in UTC so that it outlives a restart.
#pragma once

namespace torvik {

constexpr int kPauseMinutesMin = 1;
constexpr int kPauseMinutesMax = 1440;
// A wall clock set back by more than this ends a pause (and one read back at start-up
// lying further ahead than any pause can be is not taken): a clock reset to a date
// long gone must not hold supervision for years.
constexpr long long kPauseClockBackSeconds = 86400;

class MaintenancePause {
public:
    enum class Change { None, Ended };

    // Starts a pause of `seconds`, or replaces the end of the one that is on.
    void Start(long long nowMs, long long nowUtc, long long seconds);
    // A pause read back from the settings file at start-up (its end in UTC); one
    // already over, or further away than any pause can be, is not taken.
    void Restore(long long untilUtc, long long nowMs, long long nowUtc);
    void Resume() { on_ = false; }

    // Once a second: ends the pause when its span has run out, or when the wall
    // clock went back by more than a day.
    Change Watch(long long nowMs, long long nowUtc);

    bool On() const { return on_; }
    // The end in UTC, as given when the pause began.
    long long until() const { return untilUtc_; }
    long long RemainingSeconds(long long nowMs) const {
        return On() && endMs_ > nowMs ? (endMs_ - nowMs + 999) / 1000 : 0;
    }

private:
    bool on_ = false;
    long long endMs_ = 0;     // on the monotonic clock
    long long untilUtc_ = 0;  // on the wall clock
    long long wallAhead_ = 0; // how far the wall clock stood ahead of the monotonic one at the start, in seconds
};

}  // namespace torvik
