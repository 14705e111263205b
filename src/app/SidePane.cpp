// The side pane: a tab control over the help text, the wiring diagram and the
// process list, shown by widening the window and hidden by narrowing it.
#include "app/MonitorDlg.h"
#include "app/WindowSetup.h"
#include "ui/ControlIds.h"

namespace torvik {

DialogReply CMonitorDlg::OnTabChange(const DialogEvent&) {
    ShowTabPage(dlg_);
    return kHandled;
}

DialogReply CMonitorDlg::OnHelpButton(const DialogEvent& event) {
    ShowButtonHelp(dlg_, event.controlId, state_.settings.language, state_.paneExpanded);
    return kHandled;
}

DialogReply CMonitorDlg::OnUsageHelp(const DialogEvent&) {
    ShowUsageHelp(dlg_, state_.settings.language, state_.paneExpanded);
    return kHandled;
}

}  // namespace torvik
