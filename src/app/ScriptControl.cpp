// What a script asks of the running copy (through a second start of the program),
// and the system menu's entries of the maintenance pause.
#include <cstdio>

#include "app/MonitorDlg.h"
#include "app/ScriptClient.h"
#include "app/ScriptTexts.h"
#include "platform/ClientTable.h"
#include "supervision/AgentTexts.h"
#include "supervision/MinerStatus.h"
#include "supervision/PauseTexts.h"
#include "storage/ConfigFile.h"
#include "storage/StoredTime.h"
#include "supervision/StatusPanel.h"
#include "ui/ControlIds.h"

namespace torvik {
namespace {

// The last result of a watched target, as the status command prints it.
std::string LastResult(int result, const char* good, const char* bad) {
    // A negative result means no check has run yet; otherwise any nonzero value picks `good` and
    // zero picks `bad`, so LastResult(-1, "running", "not running") gives "not checked yet" and
    // LastResult(0, ...) gives "not running".
    return result < 0 ? "not checked yet" : result ? good : bad;
}

}  // namespace

// Answers one exchange from a second start. A hand-over goes to HandOver before any parsing.
// Otherwise the arguments are parsed, the client is judged against the channel's owner, bad
// arguments get the error plus the usage table, and a valid verb runs its entry in kRunners, whose
// return value becomes the exit code. Every path reports the event handled.
DialogReply CMonitorDlg::OnScriptCommand(const DialogEvent& event) {
    using Runner = int (CMonitorDlg::*)(const ScriptCommand&, std::string&);
    // Maps each verb to the member that runs it; a runner writes the reply text into `out` and
    // returns the exit code.
    static const struct {
        ScriptVerb verb;
        Runner run;
    } kRunners[] = {
        {ScriptVerb::Pause, &CMonitorDlg::RunPauseCommand},   {ScriptVerb::Resume, &CMonitorDlg::RunResumeCommand},
        {ScriptVerb::Reset, &CMonitorDlg::RunResetCommand},   {ScriptVerb::Status, &CMonitorDlg::RunStatusCommand},
        {ScriptVerb::Help, &CMonitorDlg::RunHelpCommand},
    };
    ScriptExchange& exchange = *event.script;
    // On this path ParseScriptCommand never sees the hand-over verb.
    if (!exchange.args.empty() && exchange.args[0] == kHandOverVerb) return HandOver(exchange);
    const ScriptParse parse = ParseScriptCommand(exchange.args);
    // On the service's pipe another user may read the status but not drive it.
    const bool reads = parse.ok && (parse.command.verb == ScriptVerb::Status || parse.command.verb == ScriptVerb::Help);
    // The channel's owner follows the feeder role: the service's pipe is judged as owned by the
    // service, and the window's pipe as owned by the window.
    const ChannelOwner owner = ports_.role == FeederRole::Service ? ChannelOwner::Service : ChannelOwner::Window;
    // The client is judged before the parse result is checked, so a refused client gets the
    // refusal even when its arguments are bad; a failed parse is judged as a Command, since only a
    // valid Status or Help counts as reading.
    if (JudgeClientAct(exchange.client, reads ? ClientAct::Status : ClientAct::Command, owner) == ClientVerdict::Refused) {
        AppendLog(ScriptRefusedLine(exchange.client.name, state_.settings.language));
        exchange.output = ports_.role == FeederRole::Service
                              ? "Refused: only an administrator, or the system, may drive it.\r\n"
                              : "Refused: only the user Torvik runs as, or the system, may drive it.\r\n";
        return {true, kExitRefused};
    }
    if (!parse.ok) {
        exchange.output = parse.error + "\r\n" + ScriptUsage();
        return {true, kExitBadArguments};
    }
    for (const auto& runner : kRunners)
        if (runner.verb == parse.command.verb) return {true, (this->*runner.run)(parse.command, exchange.output)};
    // Reached only by a parsed verb that has no entry in kRunners.
    return {true, kExitBadArguments};
}

// The service has started while this window feeds the board: the board gets its
// longest timeout, so that the service's search has time to link it, and the port goes.
DialogReply CMonitorDlg::HandOver(ScriptExchange& exchange) {
    // Only a window that feeds the board may hand it over; in the service role this verb is
    // refused whoever the client is.
    if (ports_.role != FeederRole::Window ||
        JudgeClientAct(exchange.client, ClientAct::HandOver, ChannelOwner::Window) == ClientVerdict::Refused) {
        exchange.output = "Refused: only the system, or an administrator, may take the board over.\r\n";
        return {true, kExitRefused};
    }
    // The board is held before the port is released, so the longest timeout is already set when
    // this copy stops feeding; the dialog then ends with kEndedByHandOver.
    supervisor_.HoldBoardThroughSessionEnd(true);
    ReleasePort();
    AppendLog(HandedOverLine(state_.settings.language));
    AppendLog(kClosedLine);
    dlg_.EndDialog(kEndedByHandOver);
    exchange.output = "The board is handed over to the service.\r\n";
    return {true, kExitDone};
}

int CMonitorDlg::RunPauseCommand(const ScriptCommand& command, std::string& out) {
    supervisor_.StartPause(command.minutes);
    // The end time is read back from the pause after StartPause, so the reply shows the end the
    // supervisor set, in local time.
    out = "Supervision paused until " + FormatLocalTime(ports_.clock.LocalAt(supervisor_.pause().until())) + ".\r\n";
    return kExitDone;
}

int CMonitorDlg::RunResumeCommand(const ScriptCommand&, std::string& out) {
    // Resuming when no pause is on is not an error: the exit code is still kExitDone.
    if (!supervisor_.pause().On()) {
        out = "No pause is on.\r\n";
        return kExitDone;
    }
    supervisor_.EndPause(ResumedLine(state_.settings.language));
    out = "Supervision resumed.\r\n";
    return kExitDone;
}

int CMonitorDlg::RunResetCommand(const ScriptCommand& command, std::string& out) {
    // The reason goes both into the log line and into the verdict.
    const ResetVerdict verdict{ResetCause::Command, ResetRequestedLine(command.reason, state_.settings.language),
                               command.reason};
    switch (supervisor_.RequestReset(verdict)) {
    case ResetOutcome::Sent:
        out = "Reset sent to the board.\r\n";
        return kExitDone;
    case ResetOutcome::NoBoard:
        out = "Refused: no watchdog board is linked, so no reset can be sent.\r\n";
        return kExitRefused;
    case ResetOutcome::HeldForSessionEnd:
        out = "Refused: Windows is ending the session; the PC restarts anyway.\r\n";
        return kExitRefused;
    case ResetOutcome::HeldByLimit:
        out = "Refused: the reset limit is reached (see RunLog.txt).\r\n";
        return kExitRefused;
    case ResetOutcome::HeldByPause:
        out = "Refused: a maintenance pause holds resets.\r\n";
        return kExitRefused;
    case ResetOutcome::SendFailed:
        out = "Refused: the reset did not reach the board.\r\n";
        return kExitRefused;
    }
    return kExitRefused;
}

int CMonitorDlg::RunStatusCommand(const ScriptCommand&, std::string& out) {
    const LinkState& link = state_.link;
    const OperatorCounters& c = state_.counters;
    const Settings& settings = state_.settings;
    const auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    line(link.connected ? "Board: linked on " + BoardPortName(link) : "Board: not linked");
    // Always English, whatever language the settings name.
    line(BoardFedByLine(ports_.role == FeederRole::Service, kEnglish));
    if (link.connected)
        line(link.overHid ? "Firmware: HID board" : "Firmware: " + std::to_string(link.serialVersionCode));
    // A negative lastFeedMs means no feed yet. Otherwise the elapsed milliseconds are cut to whole
    // seconds: 12,900 ms ago prints "12 s ago".
    line(c.lastFeedMs < 0 ? "Last feed: none"
                          : "Last feed: " + std::to_string((ports_.clock.MonotonicMs() - c.lastFeedMs) / 1000) +
                                " s ago");
    const MaintenancePause& pause = supervisor_.pause();
    line(pause.On() ? "Paused until: " + FormatLocalTime(ports_.clock.LocalAt(pause.until())) : "Paused: no");
    // Watching is judged by the edit boxes' current text, so an empty box prints "not watched"
    // even if a last result is stored.
    const std::string program = dlg_.GetItemText(ctl::kProgramEdit);
    line(program.empty() ? "Program: not watched"
                         : "Program: \"" + program + "\" " + LastResult(c.programLastResult, "running", "not running"));
    const std::string website = dlg_.GetItemText(ctl::kWebsiteEdit);
    line(website.empty() ? "Website: not watched"
                         : "Website: " + website + " " + LastResult(c.websiteLastResult, "reachable", "unreachable"));
    line(MinerStatusLine(supervisor_.miner(), ports_.clock.MonotonicMs()));
    // restartDays of zero or less means no scheduled restart.
    if (settings.restartDays <= 0) {
        line("Scheduled restart: none");
    } else {
        const long long remaining = RemainingSeconds(settings.restartDays, state_.tick.uptimeSeconds);
        // A negative remaining time is clamped to 0, so an overdue restart shows the current time;
        // with 3600 s remaining it shows the local time one hour from now.
        const long long at = ports_.clock.UtcSeconds() + (remaining > 0 ? remaining : 0);
        line("Scheduled restart: " + FormatLocalTime(ports_.clock.LocalAt(at)) +
             (pause.On() ? " (held by the pause)" : ""));
    }
    return kExitDone;
}

int CMonitorDlg::RunHelpCommand(const ScriptCommand&, std::string& out) {
    out = ScriptUsage();
    return kExitDone;
}

void CMonitorDlg::AddPauseMenuEntries() {
    // Without a system menu nothing is added.
    if (!dlg_.HasSystemMenu()) return;
    dlg_.AppendSystemMenuItem(kPauseCommand, PauseMenuText(state_.settings.language));
    dlg_.AppendSystemMenuItem(kResumeCommand, ResumeMenuText(state_.settings.language));
    // Resume is added greyed out.
    dlg_.EnableSystemMenuItem(kResumeCommand, false);
}

}  // namespace torvik
