// The periodic health checks: the watched program, the display adapters and the
// website, in this order. A rule that fires logs why and has the board reset the
// PC; the later rules still run.
#include "app/MonitorDlg.h"
#include "supervision/DisplayAdapters.h"
#include "ui/ControlIds.h"

namespace torvik {
void CMonitorDlg::RunHealthChecks() {
    // The window titles are read on a worker; the pass goes on, in its order, once they are in.
    if (windowScan_.Asked(WindowScan::Purpose::HealthCheck)) return;  // the last pass still waits for them
    ++state_.counters.healthPasses;
    if (!state_.pickingProgram && AskWhetherProgramRuns(WindowScan::Purpose::HealthCheck)) return;
    RunHealthChecksAfterProgram(false);
}

void CMonitorDlg::RunHealthChecksAfterProgram(bool programMissing) {
    const auto resetThePc = [this](ResetCause cause) {
        AppendLog("Reboot the system!");  // on the disk before the board acts
        board_.SendCommand(command::kResetNow);
        CountReset(cause);
    };
    if (programMissing) resetThePc(ResetCause::Program);
    const int adapters = CountDisplayAdapters(ports_.displayDevices);
    state_.counters.adaptersNow = static_cast<unsigned>(adapters);
    if (adapters != state_.baselineAdapterCount) resetThePc(ResetCause::Adapters);
    if (IsChecked(dlg_, ctl::kVideoCardCheck) &&
        CountDisplayAdapters(ports_.displayDevices) != state_.baselineAdapterCount) {
        AppendLog("VideoCards Nquantity error!");
        resetThePc(ResetCause::AdaptersMonitored);
    }
    // The website answers later, on a worker thread. A pass that comes while the
    // last request is out within its deadline leaves the website rule for later;
    // one still out after it was given up on counts as a failed probe (no second
    // request), so a request the platform cannot abort never switches the rule off.
    if (website_.Overdue()) {
        if (!dlg_.GetItemText(ctl::kWebsiteEdit).empty()) ApplyWebsiteAnswer(WebsiteProbe::Purpose::HealthCheck, false);
    } else if (!website_.InFlight()) {
        StartWebsiteProbe(WebsiteProbe::Purpose::HealthCheck);
    }
}

void CMonitorDlg::StartWebsiteProbe(WebsiteProbe::Purpose purpose) {
    TakeWebsiteAnswer();  // an answer not yet applied goes first: none is ever dropped
    const std::string host = dlg_.GetItemText(ctl::kWebsiteEdit);
    if (host.empty()) {
        ApplyWebsiteAnswer(purpose, true);  // nothing is watched
        return;
    }
    if (website_.Start(host, purpose) && purpose == WebsiteProbe::Purpose::HealthCheck)
        state_.counters.websiteAskedMs = ports_.clock.MonotonicMs();
}

void CMonitorDlg::TakeWebsiteAnswer() {
    if (const auto answer = website_.Poll()) ApplyWebsiteAnswer(answer->purpose, answer->reachable);
}

void CMonitorDlg::PollWebsiteProbe() {
    TakeWebsiteAnswer();
    if (websiteTestWaiting_ && !website_.InFlight()) {
        websiteTestWaiting_ = false;
        StartWebsiteProbe(WebsiteProbe::Purpose::TestButton);
    }
}

void CMonitorDlg::ApplyWebsiteAnswer(WebsiteProbe::Purpose purpose, bool reachable) {
    std::uint8_t& failures = state_.settings.netFailCount;
    if (purpose == WebsiteProbe::Purpose::TestButton) {
        if (!reachable) {
            AppendLog("Test Internet link error!");
            return;
        }
        AppendLog("Test Internet link ok!");
        failures = 0;
        SaveConfig();
        return;
    }
    NoteWebsiteProbe(reachable);
    if (reachable) {
        if (failures != 0) {
            failures = 0;
            SaveConfig();
        }
        return;
    }
    ++failures;  // 255 wraps to 0
    SaveConfig();  // the count is on the disk before the board resets the PC
    AppendLog("Internet checked error!");
    if (failures > 1 && failures < 5) {
        AppendLog("Reboot the system!");
        board_.SendCommand(command::kResetNow);
        CountReset(ResetCause::Website);
    }
}

DialogReply CMonitorDlg::OnWebsiteTest(const DialogEvent&) {
    if (website_.InFlight())
        websiteTestWaiting_ = true;  // asked as soon as the request out now has finished
    else
        StartWebsiteProbe(WebsiteProbe::Purpose::TestButton);
    return kHandled;
}

}  // namespace torvik
