// Keeps the PC awake while a board is linked: a board that is no longer fed
// because the PC went to sleep resets it.
#pragma once

#include "platform/Power.h"

namespace torvik {

class SleepGuard {
public:
    explicit SleepGuard(Power& power) : power_(power) {}

    // Holds the system awake while `linked`, releases it otherwise. Asks the
    // system only on a change, and again later when it refused.
    void Follow(bool linked) {
        if (linked == held_) return;
        if (power_.SetSystemRequired(linked)) held_ = linked;
    }
    bool held() const { return held_; }

private:
    Power& power_;
    bool held_ = false;
};

}  // namespace torvik
