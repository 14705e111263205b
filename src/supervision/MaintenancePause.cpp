#include "supervision/MaintenancePause.h"

namespace torvik {

void MaintenancePause::Start(long long nowMs, long long nowUtc, long long seconds) {
    on_ = true;
    endMs_ = nowMs + seconds * 1000;
    untilUtc_ = nowUtc + seconds;
    wallAhead_ = nowUtc - nowMs / 1000;
}

void MaintenancePause::Restore(long long untilUtc, long long nowMs, long long nowUtc) {
    on_ = false;
    // Further away than any pause can be: the clock went back since it was given.
    if (untilUtc <= nowUtc || untilUtc - nowUtc > static_cast<long long>(kPauseMinutesMax) * 60) return;
    Start(nowMs, nowUtc, untilUtc - nowUtc);
}

MaintenancePause::Change MaintenancePause::Watch(long long nowMs, long long nowUtc) {
    if (!On()) return Change::None;
    if (nowMs >= endMs_ || nowUtc - nowMs / 1000 < wallAhead_ - kPauseClockBackSeconds) {
        on_ = false;
        return Change::Ended;
    }
    return Change::None;
}

}  // namespace torvik
