// The window's side of the supervision: each tick it takes one snapshot of what the
// controls show of the watched things and hands it to the supervisor, and it shows
// what the supervisor says (SupervisorEvents).
#include <algorithm>

#include "app/MonitorDlg.h"
#include "supervision/StatusPanel.h"
#include "ui/ControlIds.h"

namespace torvik {

WatchInputs CMonitorDlg::TakeWatchInputs() {
    WatchInputs inputs;
    inputs.programTitle = dlg_.GetItemText(ctl::kProgramEdit);
    inputs.websiteHost = dlg_.GetItemText(ctl::kWebsiteEdit);
    inputs.adaptersMonitored = IsChecked(dlg_, ctl::kVideoCardCheck);
    inputs.showTime = IsChecked(dlg_, ctl::kShowTimeCheck);
    inputs.showAdapterCount = IsChecked(dlg_, ctl::kShowCardsCheck);
    inputs.pickingProgram = state_.pickingProgram;
    return inputs;
}

// Every 500 ms: the workers' answers, the owner's messages, the status panel, then
// the supervisor's tick; after its one-second step, the metrics and the status line.
void CMonitorDlg::SupervisionTick() {
    supervisor_.TakeAnswers(TakeWatchInputs());
    notifier_.Step();  // a notification's outcome, and the next one out
    ShowStatusPanel();
    if (!supervisor_.Tick()) return;
    RetryMetrics();
    ShowStatusLine();
    PublishMetrics();
}

void CMonitorDlg::ShowStatusPanel() {
    TickState& tick = state_.tick;
    const Settings& settings = state_.settings;
    if (!tick.bootTimeTaken) {
        const LocalTime now = ports_.clock.Now();
        const int fields[6] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
        std::copy(fields, fields + 6, tick.bootTime);
        tick.bootTimeTaken = true;
    }
    const std::int64_t remaining = RemainingSeconds(settings.restartDays, tick.uptimeSeconds);
    dlg_.SetItemText(ctl::kStatusPanel, BuildStatusPanel(tick, settings.restartDays, remaining, settings.language));
}

// The pause or the limit changed: the status line, and the menu's pause entries.
void CMonitorDlg::StatusChanged() {
    ShowStatusLine();
    if (!dlg_.HasSystemMenu()) return;
    const bool paused = supervisor_.pause().On();
    dlg_.EnableSystemMenuItem(kPauseCommand, !paused);
    dlg_.EnableSystemMenuItem(kResumeCommand, paused);
}

void CMonitorDlg::ShowWindowTitles(const std::vector<std::string>& titles) {
    dlg_.ResetList(ctl::kProcessList);
    if (!titles.empty()) dlg_.AddListStrings(ctl::kProcessList, titles);
}

}  // namespace torvik
