#include "supervision/MaintenancePause.h"

#include <algorithm>

namespace torvik {

void MaintenancePause::Start(long long now, int minutes) {
    length_ = static_cast<long long>(minutes) * 60;
    until_ = now + length_;
    lastSeen_ = now;
}

void MaintenancePause::Restore(long long until, long long now) {
    until_ = 0;
    // Further away than any pause can be: the clock went back since it was given.
    if (until <= now || until - now > static_cast<long long>(kPauseMinutesMax) * 60) return;
    // The length it was given is not kept: what is left of it stands in.
    Start(now, 0);
    length_ = until - now;
    until_ = until;
}

MaintenancePause::Change MaintenancePause::Watch(long long now) {
    if (!On()) return Change::None;
    if (now >= until_ || now < lastSeen_ - length_) {
        until_ = 0;
        return Change::Ended;
    }
    lastSeen_ = std::max(lastSeen_, now);
    return Change::None;
}

}  // namespace torvik
