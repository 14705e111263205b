// The end of the Windows session: a user's restart, an update's, or the scheduled
// restart. Windows may end the program at any moment after it has asked; the
// board then hears nothing more, and with the configured timeout it could reset
// the PC while Windows installs updates on the way down. So the board is given its
// longest timeout first, and kept at it; a PC that hangs in shutdown is still
// reset, later. The rules send no reset meanwhile: the PC is restarting anyway,
// and the programs and network they watch are going away with the session.
// The hold ends by itself when the program is still running 10 minutes after it
// began: a Restart Manager query to close (ENDSESSION_CLOSEAPP) that the program
// outlives, or a restart taken and then cancelled, would otherwise leave every
// rule off for good, with nothing said.
#include "app/MonitorDlg.h"
#include "supervision/WatchTexts.h"

namespace torvik {
namespace {

constexpr std::int32_t kLongestTimeoutSeconds = 1270;  // feed byte 127

}  // namespace

DialogReply CMonitorDlg::OnQueryEndSession(const DialogEvent&) {
    HoldBoardThroughSessionEnd(true);
    return DialogReply{true, 1};  // the session may end
}

DialogReply CMonitorDlg::OnEndSession(const DialogEvent& event) {
    HoldBoardThroughSessionEnd(event.param != 0);  // called off: back to the configured timeout
    return kHandled;
}

void CMonitorDlg::HoldBoardThroughSessionEnd(bool hold) {
    door_.HoldForSessionEnd(hold);
    if (hold && state_.link.connected) board_.SendCommand(CurrentFeedByte());
}

void CMonitorDlg::EndHoldTheSessionOutlived() {
    if (!door_.EndHoldTheSessionOutlived()) return;
    AppendLog(SessionDidNotEndLine(state_.settings.language));
}

std::uint8_t CMonitorDlg::CurrentFeedByte() const {
    return FeedByte(door_.SessionEnding() ? kLongestTimeoutSeconds : state_.settings.timeoutSeconds);
}

}  // namespace torvik
