#include "supervision/ResetDoor.h"

#include <algorithm>
#include <cstdio>

#include "supervision/WatchTexts.h"

namespace torvik {
namespace {

// What may hold a reset, per cause. The user's own Reset now is neither held nor
// counted: pressing it is a decision, not a loop. A script's reset is counted, as
// a script can loop as a rule can, but a maintenance pause holds only the rules.
struct CausePolicy {
    bool heldAtSessionEnd;
    bool heldByPause;
    bool counted;  // toward the reset limit
    const char* line;
};
const CausePolicy kPolicies[] = {
    /* Program */ {true, true, true, "Reboot the system!"},
    /* Adapters */ {true, true, true, "Reboot the system!"},
    /* AdaptersMonitored */ {true, true, true, "Reboot the system!"},
    /* Website */ {true, true, true, "Reboot the system!"},
    /* ResetNow */ {false, false, false, "Reset the system now!"},
    /* Hung */ {true, true, true, "Reboot the system!"},
    /* File */ {true, true, true, "Reboot the system!"},
    /* Command */ {true, false, true, "Reboot the system!"},
};
static_assert(sizeof kPolicies / sizeof kPolicies[0] == static_cast<int>(ResetCause::Count),
              "every cause needs its policy");

}  // namespace

long long ResetDoor::WindowSeconds() const {
    const int hours = settings_.resetLimitHours > 0 ? settings_.resetLimitHours : kResetLimitHoursDefault;
    return static_cast<long long>(hours) * 3600;
}

int ResetDoor::ResetsInWindow() {
    const long long since = LocalSeconds(clock_.Now()) - WindowSeconds();
    // A time after now (the clock was moved back) still counts: it can only delay a reset.
    const auto& times = history_.times();
    return static_cast<int>(std::count_if(times.begin(), times.end(), [since](long long t) { return t > since; }));
}

bool ResetDoor::LimitReached() { return settings_.resetLimit > 0 && ResetsInWindow() >= settings_.resetLimit; }

void ResetDoor::SayLimitReached() {
    if (limitSaid_) return;  // once per episode
    limitSaid_ = true;
    // The reset that must leave the window first for the count to drop below the limit.
    const long long since = LocalSeconds(clock_.Now()) - WindowSeconds();
    std::vector<long long> inWindow;
    for (long long t : history_.times())
        if (t > since) inWindow.push_back(t);
    std::sort(inWindow.begin(), inWindow.end());
    const long long until = inWindow[inWindow.size() - static_cast<std::size_t>(settings_.resetLimit)] + WindowSeconds();
    const LocalTime at = LocalTimeAt(until);
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", at.hour % 100, at.minute % 100);
    limitLine_ = LimitReachedLine(static_cast<int>(inWindow.size()), static_cast<int>(WindowSeconds() / 3600), hhmm,
                                  settings_.language);
    ++limitEpisodes_;
    log_.AppendLog(limitLine_);
}

void ResetDoor::Watch() {
    if (limitSaid_ && !LimitReached()) {
        limitSaid_ = false;
        log_.AppendLog(LimitLiftedLine(settings_.language));
    }
}

bool ResetDoor::RequestReset(ResetCause cause) {
    const CausePolicy& policy = kPolicies[static_cast<int>(cause)];
    if (policy.heldAtSessionEnd && sessionEnding_) return false;  // the PC is restarting anyway
    if (policy.heldByPause && pause_ && pause_->On()) return false;  // the user is at work on the PC
    if (policy.counted && settings_.resetLimit > 0) {
        Watch();
        if (LimitReached()) {
            SayLimitReached();
            return false;
        }
        // On the disk before the byte goes out: the reset it causes must not lose it.
        // No board linked: no reset can come of it, so none is counted.
        if (link_.connected) history_.Record(clock_.Now());
    }
    log_.AppendLog(policy.line);  // on the disk before the board acts
    // Counted only when the byte reached a board: a reset asked for with no board linked
    // reaches nobody.
    if (board_.SendCommand(command::kResetNow)) ++counters_.resetCommands[static_cast<int>(cause)];
    return true;
}

}  // namespace torvik
