// A maintenance pause: while it is on, the watch rules and the scheduled restart
// reset nothing (the board is still fed). It ends by itself at its time, so a pause
// nobody switches off cannot leave the PC unwatched. Times are LocalSeconds.
#pragma once

namespace torvik {

constexpr int kPauseMinutesMin = 1;
constexpr int kPauseMinutesMax = 1440;

class MaintenancePause {
public:
    enum class Change { None, Ended };

    // Starts a pause, or replaces the end of the one that is on.
    void Start(long long now, int minutes);
    // A pause read back from the settings file at start-up; one already over is not taken.
    void Restore(long long until, long long now);
    void Resume() { until_ = 0; }

    // Once a second: ends the pause at its time, or when the clock went back by more
    // than the pause's length (its end would otherwise lie that much further away).
    Change Watch(long long now);

    bool On() const { return until_ != 0; }
    long long until() const { return until_; }
    long long RemainingSeconds(long long now) const { return On() && until_ > now ? until_ - now : 0; }

private:
    long long until_ = 0;     // 0: no pause
    long long length_ = 0;    // seconds the pause was given
    long long lastSeen_ = 0;  // the latest time seen while it was on
};

}  // namespace torvik
