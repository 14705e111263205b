#include "supervision/ResetDoor.h"

#include <algorithm>
#include <cstdio>

#include "supervision/WatchTexts.h"

namespace torvik {
namespace {

// What may hold a reset, per cause. The user's own Reset now is neither held nor
// counted: pressing it is a decision, not a loop. A script's reset is counted, as
// a script can loop as a rule can, but a maintenance pause holds only the rules;
// and a script is answered before anything is logged when no board could take its
// reset or the session is ending.
struct CausePolicy {
    bool heldAtSessionEnd;
    bool heldByPause;
    bool counted;  // toward the reset limit
    bool answeredFirst;  // no board, or the session's end: nothing logged
    const char* line;
};
const CausePolicy kPolicies[] = {
    /* Program */ {true, true, true, false, "Reboot the system!"},
    /* Adapters */ {true, true, true, false, "Reboot the system!"},
    /* AdaptersMonitored */ {true, true, true, false, "Reboot the system!"},
    /* Website */ {true, true, true, false, "Reboot the system!"},
    /* ResetNow */ {false, false, false, false, "Reset the system now!"},
    /* Hung */ {true, true, true, false, "Reboot the system!"},
    /* File */ {true, true, true, false, "Reboot the system!"},
    /* Command */ {true, false, true, true, "Reboot the system!"},
    /* Miner */ {true, true, true, false, "Reboot the system!"},
    /* Scheduled */ {false, false, false, false, "System timing reboot!"},  // asked of Windows, not through here
};
static_assert(sizeof kPolicies / sizeof kPolicies[0] == kResetCauseCount, "every cause needs its policy");

// A time a minute or more ahead of the clock was written before the clock went back
// (or by a clock that ran wrong): counting it could hold every reset for years.
constexpr long long kAheadToleranceSeconds = 60;
// The history is compacted only after this long without a reset asked for: the move
// of the new file must not be undone by a reset right after it.
constexpr long long kCompactAfterCalmMs = 10 * 60 * 1000;

}  // namespace

long long ResetDoor::WindowSeconds() const {
    const int hours = settings_.resetLimitHours > 0 ? settings_.resetLimitHours : kResetLimitHoursDefault;
    return static_cast<long long>(hours) * 3600;
}

std::vector<long long> ResetDoor::CountedInWindow() {
    const long long now = clock_.UtcSeconds();
    const long long since = now - WindowSeconds();
    std::vector<long long> times;
    for (const ResetRecord& r : history_.records())
        if (r.Counted() && r.utc > since && r.utc <= now + kAheadToleranceSeconds) times.push_back(r.utc);
    std::sort(times.begin(), times.end());
    return times;
}

int ResetDoor::ResetsInWindow() { return static_cast<int>(CountedInWindow().size()); }

bool ResetDoor::LimitReached() { return settings_.resetLimit > 0 && ResetsInWindow() >= settings_.resetLimit; }

const ResetRecord* ResetDoor::LastRecord() const {
    return history_.records().empty() ? nullptr : &history_.records().back();
}

void ResetDoor::SayLimitReached() {
    if (limitSaid_) return;  // once per episode
    limitSaid_ = true;
    // The reset that must leave the window first for the count to drop below the limit.
    const std::vector<long long> inWindow = CountedInWindow();
    const long long until = inWindow[inWindow.size() - static_cast<std::size_t>(settings_.resetLimit)] + WindowSeconds();
    const LocalTime at = clock_.LocalAt(until);
    const LocalTime today = clock_.Now();
    std::string when = FormatHourMinute(at);
    if (at.year != today.year || at.month != today.month || at.day != today.day) {
        char date[16];  // a later day: the date too, lest "before 09:05" be read as today
        std::snprintf(date, sizeof date, "%04d-%02d-%02d ", at.year % 10000, at.month % 100, at.day % 100);
        when = date + when;
    }
    limitLine_ = LimitReachedLine(static_cast<int>(inWindow.size()), static_cast<int>(WindowSeconds() / 3600), when,
                                  settings_.language);
    ++limitEpisodes_;
    log_.AppendLog(limitLine_);
}

void ResetDoor::Watch() {
    if (limitSaid_ && !LimitReached()) {
        limitSaid_ = false;
        log_.AppendLog(LimitLiftedLine(settings_.language));
    }
    if (!futureSaid_) {
        const long long ahead = clock_.UtcSeconds() + kAheadToleranceSeconds;
        const auto n = std::count_if(history_.records().begin(), history_.records().end(),
                                     [ahead](const ResetRecord& r) { return r.utc > ahead; });
        if (n > 0) {
            futureSaid_ = true;
            log_.AppendLog(HistoryAheadLine(static_cast<int>(n), settings_.language));
        }
    }
    const long long now = clock_.MonotonicMs();
    if (now >= kCompactAfterCalmMs && (lastResetAskedMs_ < 0 || now - lastResetAskedMs_ >= kCompactAfterCalmMs))
        history_.CompactIfGrown();
}

void ResetDoor::SayHistoryState() {
    if (settings_.resetLimit > 0 && !history_.writable()) SayHistoryNotWritable();
}

void ResetDoor::SayHistoryNotWritable() {
    ++historyFailures_;
    log_.AppendLog(HistoryNotWritableLine(settings_.language));
}

void ResetDoor::Record(ResetCause cause, const std::string& detail) {
    const bool wasWritable = history_.writable();
    ResetRecord record;
    record.utc = clock_.UtcSeconds();
    record.cause = ResetCauseKey(cause);
    record.detail = detail;
    // Said when it begins to fail; a history that failed at start has said so then.
    if (!history_.Append(record) && wasWritable && settings_.resetLimit > 0) SayHistoryNotWritable();
}

void ResetDoor::RecordScheduledRestart() {
    lastResetAskedMs_ = clock_.MonotonicMs();
    Record(ResetCause::Scheduled, "");
}

void ResetDoor::HoldForSessionEnd(bool hold) {
    if (hold && !sessionEnding_) sessionEndSinceMs_ = clock_.MonotonicMs();
    sessionEnding_ = hold;
}

bool ResetDoor::EndHoldTheSessionOutlived() {
    if (!sessionEnding_ || clock_.MonotonicMs() - sessionEndSinceMs_ < kLongestSessionHoldMs) return false;
    sessionEnding_ = false;
    return true;
}

void ResetDoor::Say(const std::string& line) {
    if (!line.empty()) log_.AppendLog(line);
}

ResetOutcome ResetDoor::RequestReset(const ResetVerdict& verdict) {
    const CausePolicy& policy = kPolicies[static_cast<int>(verdict.cause)];
    if (policy.answeredFirst) {
        if (!link_.connected) return ResetOutcome::NoBoard;
        if (sessionEnding_) return ResetOutcome::HeldForSessionEnd;
    }
    if (policy.heldAtSessionEnd && sessionEnding_) {  // the PC is restarting anyway
        Say(verdict.reasonLine);
        return ResetOutcome::HeldForSessionEnd;
    }
    if (policy.heldByPause && pause_ && pause_->On()) {  // the user is at work on the PC
        Say(verdict.reasonLine);
        return ResetOutcome::HeldByPause;
    }
    lastResetAskedMs_ = clock_.MonotonicMs();
    // The limit's own lines come before the reason: the next start reads the reason
    // from the line right before the reset line.
    if (policy.counted && settings_.resetLimit > 0) {
        Watch();
        if (LimitReached()) {
            Say(verdict.reasonLine);
            SayLimitReached();
            return ResetOutcome::HeldByLimit;
        }
    }
    // On the disk before the byte goes out: the reset it causes must not lose it.
    // No board linked: no reset can come of it, so none is recorded.
    const bool linked = link_.connected;
    if (linked) Record(verdict.cause, verdict.detail);
    Say(verdict.reasonLine);
    log_.AppendLog(policy.line);  // on the disk before the board acts
    // Counted only when the byte reached a board: a reset asked for with no board linked
    // reaches nobody.
    if (board_.SendCommand(command::kResetNow)) {
        ++counters_.resetCommands[static_cast<int>(verdict.cause)];
        return ResetOutcome::Sent;
    }
    return linked ? ResetOutcome::SendFailed : ResetOutcome::NoBoard;
}

}  // namespace torvik
