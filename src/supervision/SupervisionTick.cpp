// The heartbeat: every 500 ms the status panel and the scheduled restart; every
// second tick a one-second step that feeds the board, counts running time, paces
// the display frames and the health checks, and searches while no board is linked.
#include <algorithm>

#include "app/MonitorDlg.h"
#include "supervision/StatusPanel.h"
#include "supervision/SystemRestart.h"
#include "supervision/WatchTexts.h"
#include "ui/ControlIds.h"

namespace torvik {

void CMonitorDlg::SupervisionTick() {
    PollWebsiteProbe();  // a website answer that came in since the last tick
    PollWindowScan();    // window titles read since the last tick
    PollFileLook();      // the watched file's time read since the last tick
    notifier_.Step();    // a notification's outcome, and the next one out
    TickState& tick = state_.tick;
    const Settings& settings = state_.settings;
    const std::int64_t remaining = RemainingSeconds(settings.restartDays, tick.uptimeSeconds);
    if (!tick.bootTimeTaken) {
        const LocalTime now = ports_.clock.Now();
        const int fields[6] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
        std::copy(fields, fields + 6, tick.bootTime);
        tick.bootTimeTaken = true;
    }
    dlg_.SetItemText(ctl::kStatusPanel, BuildStatusPanel(tick, settings.restartDays, remaining, settings.language));

    // Ticks go on inside a failure box of the restart; they feed but open no second box.
    // A maintenance pause holds the restart; it comes once the pause ends.
    if (settings.restartDays > 0 && remaining < 10 && !restartBoxOpen_ && !pause_.On()) {
        AppendLog("System timing reboot!");
        restartBoxOpen_ = true;
        RebootSystem(ports_.shutdown, [this](bool hold) {
            if (hold) door_.RecordScheduledRestart();  // the request follows at once
            HoldBoardThroughSessionEnd(hold);
        });
        restartBoxOpen_ = false;
    }
    if (++tick.halfTickToggle < 2) return;
    tick.halfTickToggle = 0;
    OneSecondStep();
}

// The owner hears once of each limit reached and each history that cannot be written.
void CMonitorDlg::WatchResetLimit() {
    door_.Watch();
    if (door_.LimitEpisodes() != limitEpisodesNotified_) {
        limitEpisodesNotified_ = door_.LimitEpisodes();
        notifier_.Send("reset_limit", door_.LimitLine());
    }
    if (door_.HistoryFailures() != historyFailuresNotified_) {
        historyFailuresNotified_ = door_.HistoryFailures();
        notifier_.Send("reset_history", HistoryNotWritableLine(state_.settings.language));
    }
}

void CMonitorDlg::SendTimeDisplayNow() {
    const LocalTime now = ports_.clock.Now();
    board_.SendTimeDisplay(now.hour, now.minute);
}

void CMonitorDlg::OneSecondStep() {
    TickState& tick = state_.tick;
    EndHoldTheSessionOutlived();  // before the feed, which then carries the setting again
    if (state_.link.connected) {
        if (board_.SendCommand(CurrentFeedByte())) {  // a send that did not reach the board fed nothing
            ++state_.counters.feedsSent;
            state_.counters.lastFeedMs = ports_.clock.MonotonicMs();
        }
        WatchLinkEvents();  // before a search in this step can find the board again
    }
    ++tick.uptimeSeconds;
    ++tick.cycleCounter;
    if (tick.cycleCounter % 10 == 9 && IsChecked(dlg_, ctl::kShowTimeCheck)) SendTimeDisplayNow();
    if (tick.cycleCounter % 10 == 7 && IsChecked(dlg_, ctl::kShowCardsCheck))
        board_.SendAdapterCountDisplay(state_.baselineAdapterCount);
    WatchPause();  // before the pass, which a pause that just ended no longer holds
    if (tick.cycleCounter % 20 == 19 && !door_.SessionEnding()) RunHealthChecks();
    if (!state_.link.connected) SearchDevice();  // read afresh: a send above may have lost the board
    sleepGuard_.Follow(state_.link.connected);
    WatchLinkEvents();
    RetryMetrics();
    WatchResetLimit();
    ShowStatusLine();
    PublishMetrics();
}


}  // namespace torvik
