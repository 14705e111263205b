// The watched program: it counts as running while a visible top-level window, or a
// hidden one the system reports hung (hidden behind its ghost), has exactly the title
// in the AppName edit. Add lists those windows' titles in the process list, and a pick
// copies one into the edit.
//
// The titles are read on a worker thread (WindowScan): with thousands of windows the
// reads take seconds, and the tick must go on feeding the board meanwhile. Each
// request keeps the AppName text it was made with; its answer is applied at the next
// tick after the titles are in, requests in the order they were made.
#include "base/GbkText.h"
#include "app/MonitorDlg.h"
#include "supervision/WatchTexts.h"
#include "supervision/WindowTitles.h"
#include "ui/ControlIds.h"

namespace torvik {
namespace {

constexpr int kProcessListTab = 2;

const std::vector<std::string>& NoTitles() {
    static const std::vector<std::string> none;
    return none;
}

std::string NotRunningLine(const std::string& appName) {
    return "\"" + CutAtCharBoundary(appName, kNotRunningNameLimit) + "\" is not running!";
}

}  // namespace

// Starts the probe; false when there is nothing to ask (an empty AppName watches
// nothing and counts as running). Either way the probe empties the process list.
bool CMonitorDlg::AskWhetherProgramRuns(WindowScan::Purpose purpose) {
    const std::string appName = dlg_.GetItemText(ctl::kProgramEdit);
    dlg_.ResetList(ctl::kProcessList);
    if (appName.empty()) return false;
    windowScan_.Ask({purpose, appName});
    return true;
}


void CMonitorDlg::PollWindowScan() {
    if (const auto result = windowScan_.Poll())
        for (const WindowScan::Request& request : result->requests)
            ApplyWindowTitles(request, result->titles, result->hung);
}

void CMonitorDlg::ApplyWindowTitles(const WindowScan::Request& request, const std::vector<std::string>& titles,
                                    const std::vector<bool>& hung) {
    if (request.purpose == WindowScan::Purpose::AddButton) {
        dlg_.ResetList(ctl::kProcessList);
        dlg_.AddListStrings(ctl::kProcessList, titles);
        return;
    }
    dlg_.ResetList(ctl::kProcessList);  // a fill that came in meanwhile goes too: only Add fills the list
    const bool running = ProgramIsAmong(request.appName, titles);
    switch (request.purpose) {
    case WindowScan::Purpose::AddButton:
        return;
    case WindowScan::Purpose::TestButton:  // asks for no reset: the rule says it itself
        AppendLog(running ? std::string("Running!") : NotRunningLine(request.appName));
        return;
    case WindowScan::Purpose::HealthCheck: {
        const std::string title = dlg_.GetItemText(ctl::kProgramEdit);  // the record names what the edit shows
        const bool frozen = ProgramHungTooLong(request.appName, running ? titles : NoTitles(), hung);
        if (!running) {
            const ResetVerdict missing{ResetCause::Program, NotRunningLine(request.appName), title};
            RunHealthChecksAfterProgram(&missing);
        } else if (frozen) {
            const ResetVerdict hungTooLong{
                ResetCause::Hung,
                NotRespondingLine(CutAtCharBoundary(request.appName, kNotRunningNameLimit), state_.settings.language),
                title};
            RunHealthChecksAfterProgram(&hungTooLong);
        } else {
            RunHealthChecksAfterProgram(nullptr);
        }
        return;
    }
    }
}

// The frozen-window rule's pass: true when the window has been hung too long.
bool CMonitorDlg::ProgramHungTooLong(const std::string& appName, const std::vector<std::string>& titles,
                                     const std::vector<bool>& hung) {
    const long long now = ports_.clock.MonotonicMs();
    const bool tooLong = hungRule_.Pass(ProgramIsHung(appName, titles, hung), now, state_.settings.appHungSeconds);
    state_.counters.hungSeconds = hungRule_.HungSeconds(now);
    return tooLong;
}

DialogReply CMonitorDlg::OnAddProgram(const DialogEvent&) {
    dlg_.SetTabSelection(ctl::kTabs, kProcessListTab);
    dlg_.ShowItem(ctl::kHelpText, false);
    dlg_.ShowItem(ctl::kProcessList, true);
    dlg_.ResetList(ctl::kProcessList);
    state_.pickingProgram = true;
    state_.paneExpanded = false;
    windowScan_.Ask({WindowScan::Purpose::AddButton, {}});  // the list fills when the titles are in
    ExpandPane();  // opened for picking, not by help: paneExpanded stays false
    return kHandled;
}

DialogReply CMonitorDlg::OnPickProgram(const DialogEvent&) {
    const int line = dlg_.GetListCurrent(ctl::kProcessList);
    if (line < 0 || state_.paneExpanded) return kHandled;
    state_.pickingProgram = false;
    dlg_.SetItemText(ctl::kProgramEdit, dlg_.GetListText(ctl::kProcessList, line));
    SetPaneWidthFromList(kPaneClosedByPick);
    return kHandled;
}

DialogReply CMonitorDlg::OnProgramTest(const DialogEvent&) {
    if (!AskWhetherProgramRuns(WindowScan::Purpose::TestButton)) AppendLog("Running!");
    return kHandled;
}

}  // namespace torvik
