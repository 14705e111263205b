// The controls of the watched program and website (Add, a pick from the list, the
// two Test buttons) and the end of the Windows session: each hands the supervisor
// what it needs and shows nothing itself.
#include "app/MonitorDlg.h"
#include "ui/ControlIds.h"

namespace torvik {
namespace {

constexpr int kProcessListTab = 2;

}  // namespace

DialogReply CMonitorDlg::OnAddProgram(const DialogEvent&) {
    dlg_.SetTabSelection(ctl::kTabs, kProcessListTab);
    dlg_.ShowItem(ctl::kHelpText, false);
    dlg_.ShowItem(ctl::kProcessList, true);
    dlg_.ResetList(ctl::kProcessList);
    state_.pickingProgram = true;
    state_.paneExpanded = false;
    supervisor_.ListWindows();  // the list fills when the titles are in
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
    supervisor_.TestProgram(TakeWatchInputs());
    return kHandled;
}

DialogReply CMonitorDlg::OnWebsiteTest(const DialogEvent&) {
    supervisor_.TestWebsite(TakeWatchInputs());
    return kHandled;
}

DialogReply CMonitorDlg::OnQueryEndSession(const DialogEvent&) {
    supervisor_.HoldBoardThroughSessionEnd(true);
    return DialogReply{true, 1};  // the session may end
}

DialogReply CMonitorDlg::OnEndSession(const DialogEvent& event) {
    supervisor_.HoldBoardThroughSessionEnd(event.param != 0);  // called off: back to the configured timeout
    return kHandled;
}

}  // namespace torvik
