// The controls of the watched program and website (Add, a pick from the list, the
// two Test buttons) and the end of the Windows session: each hands the supervisor
// what it needs and shows nothing itself.
#include "app/MonitorDlg.h"
#include "app/WindowSetup.h"
#include "ui/ControlIds.h"

namespace torvik {

DialogReply CMonitorDlg::OnAddProgram(const DialogEvent&) {
    state_.pickingProgram = true;
    OpenPickList(dlg_, state_.paneExpanded);  // opened for picking, not by help: paneExpanded stays false
    supervisor_.ListWindows();  // the list fills when the titles are in
    return kHandled;
}

DialogReply CMonitorDlg::OnPickProgram(const DialogEvent&) {
    if (PickProgramFromList(dlg_, state_.paneExpanded)) state_.pickingProgram = false;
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
