// The periodic health checks: the watched program, the display adapters and the
// website, in this order. A rule that fires logs why and has the board reset the
// PC; the later rules still run.
#include "app/MonitorDlg.h"
#include "storage/LastRun.h"
#include "supervision/DisplayAdapters.h"
#include "supervision/ResetHistory.h"
#include "supervision/WatchTexts.h"
#include "ui/ControlIds.h"

namespace torvik {
void CMonitorDlg::RunHealthChecks() {
    // The window titles are read on a worker; the pass goes on, in its order, once they are in.
    if (windowScan_.Asked(WindowScan::Purpose::HealthCheck)) return;  // the last pass still waits for them
    ++state_.counters.healthPasses;
    if (!state_.pickingProgram && AskWhetherProgramRuns(WindowScan::Purpose::HealthCheck)) return;
    ProgramHungTooLong({}, {}, {});  // nothing watched: nothing is hung
    RunHealthChecksAfterProgram(nullptr);
}

void CMonitorDlg::RunHealthChecksAfterProgram(const ResetVerdict* program) {
    state_.counters.programLastResult = program && program->cause == ResetCause::Program ? 0 : 1;
    if (program) door_.RequestReset(*program);
    // The file is read on a worker; its verdict comes at a later tick. While the last
    // look is stuck, each pass counts as a look that found no change, without a second look.
    if (!state_.settings.watchFile.empty()) {
        if (fileLook_.Stuck())
            ApplyFileLook(FileLook{FileTimes::Status::Unknown, {}, 0, true});
        else
            fileLook_.Start(state_.settings.watchFile);
    }
    const int adapters = adapterWatch_.CountForPass(ports_.displayDevices);  // one look per pass
    state_.counters.adaptersNow = static_cast<unsigned>(adapters);
    const std::string counts = std::to_string(adapters) + " display adapters, " +
                               std::to_string(static_cast<unsigned>(state_.baselineAdapterCount)) + " at start";
    if (adapters != state_.baselineAdapterCount) door_.RequestReset({ResetCause::Adapters, "", counts});
    if (IsChecked(dlg_, ctl::kVideoCardCheck) && adapters != state_.baselineAdapterCount)
        door_.RequestReset({ResetCause::AdaptersMonitored, "VideoCards Nquantity error!", counts});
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
    const char* const line = "Internet checked error!";
    if (failures <= 1 || failures >= 5) {  // no reset asked for: the rule says it itself
        AppendLog(line);
        return;
    }
    // The count goes into the record too: the move that saved config.inf may be undone
    // by the reset, and the next start takes the count back from the record.
    door_.RequestReset({ResetCause::Website, line, WebsiteRecordDetail(dlg_.GetItemText(ctl::kWebsiteEdit), failures)});
}

void CMonitorDlg::PollFileLook() {
    if (const auto look = fileLook_.Poll()) ApplyFileLook(*look);
}

void CMonitorDlg::ApplyFileLook(const FileLook& look) {
    const Settings& settings = state_.settings;
    if (settings.watchFile.empty()) return;  // the key went while the look was out
    const int limit = settings.watchFileSeconds > 0 ? settings.watchFileSeconds : kWatchFileSecondsDefault;
    const FileVerdict verdict = fileRule_.Judge(look, ports_.clock.MonotonicMs(), limit);
    state_.counters.fileAgeSeconds = verdict.ageSeconds;
    if (verdict.cannotRead) AppendLog(FileCannotBeReadLine(settings.watchFile, settings.language));
    if (!verdict.stale) return;
    door_.RequestReset({ResetCause::File, FileStaleLine(settings.watchFile, limit, settings.language), settings.watchFile});
}

// A website reset whose save of the count a reset undid: the previous run ended with
// it, and its record holds a higher count than config.inf.
void CMonitorDlg::RecoverWebsiteFailures() {
    if (previousRun_.ending != LastRunEnding::ResetRequested || previousRun_.reason != ResetCause::Website) return;
    const ResetRecord* last = door_.LastRecord();
    int failures = 0;
    if (!last || last->cause != "website" || !ParseWebsiteRecordDetail(last->detail, failures)) return;
    if (failures <= state_.settings.netFailCount) return;
    state_.settings.netFailCount = static_cast<std::uint8_t>(failures);
    SaveConfig();
}

DialogReply CMonitorDlg::OnWebsiteTest(const DialogEvent&) {
    if (website_.InFlight())
        websiteTestWaiting_ = true;  // asked as soon as the request out now has finished
    else
        StartWebsiteProbe(WebsiteProbe::Purpose::TestButton);
    return kHandled;
}

}  // namespace torvik
