// The one door every reset goes through. A rule, the Reset now button or the
// session's end never send the reset byte themselves: they ask here, and this class
// alone decides what holds a reset (the end of the Windows session, the reset
// limit), logs it, records it, counts it, and only then reaches the board.
#pragma once

#include <string>
#include <vector>

#include "base/LogSink.h"
#include "base/ResetCause.h"
#include "device/CommandProtocol.h"
#include "device/LinkState.h"
#include "platform/Clock.h"
#include "storage/Settings.h"
#include "supervision/MaintenancePause.h"
#include "supervision/OperatorCounters.h"
#include "supervision/ResetHistory.h"
#include "supervision/ResetVerdict.h"

namespace torvik {

// The limit's bounds as the settings file gives them.
constexpr int kResetLimitMax = 100;
constexpr int kResetLimitHoursDefault = 24;
constexpr int kResetLimitHoursMax = 720;

// What came of a request.
enum class ResetOutcome {
    Sent,               // the reset byte reached the board
    HeldForSessionEnd,  // Windows is ending the session
    HeldByPause,        // a maintenance pause holds the rules
    HeldByLimit,        // the reset limit is reached
    NoBoard,            // no board is linked
    SendFailed,         // the byte did not reach the linked board
};

// The longest a session's end holds the rules: a program still running this long
// after Windows' question was not ended with the session.
constexpr long long kLongestSessionHoldMs = 10 * 60 * 1000;

class ResetDoor {
public:
    ResetDoor(BoardLink& board, const LinkState& link, LogSink& log, Clock& clock, OperatorCounters& counters,
              const Settings& settings)
        : board_(board), link_(link), log_(log), clock_(clock), counters_(counters), settings_(settings) {}

    // Reads the history of resets (once, at start-up).
    void LoadHistory() { history_.Load(clock_); }
    // From Windows' question until the end of the session is called off, the rules
    // reset nothing. A hold asked again keeps its start.
    void HoldForSessionEnd(bool hold);
    // Ends a hold the program has outlived by kLongestSessionHoldMs; true when it did.
    bool EndHoldTheSessionOutlived();
    // While this pause is on, the rules reset nothing.
    void FollowPause(const MaintenancePause* pause) { pause_ = pause; }
    // True from the moment Windows ends the session (or Torvik restarts it) until that is called off.
    bool SessionEnding() const { return sessionEnding_; }

    // Logs the verdict's reason line, and unless something holds the reset, records
    // it, logs the reset line right after the reason and has the board reset the PC.
    ResetOutcome RequestReset(const ResetVerdict& verdict);
    // Records the restart asked of Windows on the schedule.
    void RecordScheduledRestart();
    // The history's records as read at start and written since, oldest first.
    const std::vector<ResetRecord>& Records() const { return history_.records(); }
    // The history's last record, if any.
    const ResetRecord* LastRecord() const;
    // The history file could be written at the last try.
    bool HistoryWritable() const { return history_.writable(); }
    // Times the history could not be written while a limit was set, at start or later.
    int HistoryFailures() const { return historyFailures_; }

    // Once a second: says once that the limit is lifted when the oldest reset has left
    // its window, and once that the history holds times ahead of the clock; compacts
    // the history when no reset has been asked for in a while.
    void Watch();
    // At start-up, once the log has begun: a history that cannot be written while a
    // limit is set is said.
    void SayHistoryState();
    // Counted resets within the limit's window now.
    int ResetsInWindow();
    bool LimitReached();
    // The times the limit was reached and said so, and the last such line.
    int LimitEpisodes() const { return limitEpisodes_; }
    const std::string& LimitLine() const { return limitLine_; }

private:
    long long WindowSeconds() const;
    void SayLimitReached();
    // The counted resets of the window, each a UTC time; later than a minute ahead of now is left out.
    std::vector<long long> CountedInWindow();
    void Record(ResetCause cause, const std::string& detail);
    void Say(const std::string& line);
    void SayHistoryNotWritable();

    BoardLink& board_;
    const LinkState& link_;
    LogSink& log_;
    Clock& clock_;
    OperatorCounters& counters_;
    const Settings& settings_;
    ResetHistory history_;
    bool sessionEnding_ = false;
    long long sessionEndSinceMs_ = 0;  // when the hold began
    const MaintenancePause* pause_ = nullptr;
    bool limitSaid_ = false;  // the episode's "limit reached" line is in the log
    int limitEpisodes_ = 0;
    std::string limitLine_;
    bool futureSaid_ = false;       // the history's times ahead of the clock were logged
    int historyFailures_ = 0;
    long long lastResetAskedMs_ = -1;  // monotonic; -1: none this run
};

}  // namespace torvik
