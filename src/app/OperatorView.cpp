// What an operator watching a room of PCs from afar needs: how the previous run
// ended, and the figures served to a monitoring system. Nothing here can delay or
// stop the feed: the metrics text is handed over once a second and served by
// another thread.
#include "app/BoardSearchView.h"
#include "app/MonitorDlg.h"
#include "app/PromptTexts.h"
#include "app/StatusLine.h"
#include "notify/NotifyTexts.h"
#include "platform/TextEncoding.h"
#include "ui/ControlIds.h"
#include "storage/LastRun.h"
#include "supervision/Metrics.h"
#include "supervision/MinerStatus.h"
#include "supervision/ResetHistory.h"
#include "supervision/StatusPanel.h"
#include "supervision/WatchTexts.h"

namespace torvik {
namespace {

constexpr long long kMetricsRetryMs = 60 * 1000;

}  // namespace

void CMonitorDlg::ReadPreviousRun() {
    bool fromStart = true;
    previousRun_ = ReadLastRun(ReadFileTail(kRunLogFile, kLastRunTailBytes, fromStart), fromStart);
}

void CMonitorDlg::LogPreviousRun() {
    const std::string message = LastRunMessage(previousRun_, state_.settings.language);
    if (!message.empty()) AppendLog(message);
}

void CMonitorDlg::StartNotifications() {
    const Settings& s = state_.settings;
    notifier_.Configure(s.notifyUrl, s.notifyFormat, ComputerName(), s.language);
    if (!s.notifyOnStart) return;
    const std::string lastRun = LastRunMessage(previousRun_, s.language);
    notifier_.Send("start", std::string(StartedText(s.language)) + (lastRun.empty() ? "" : " " + lastRun));
}

void CMonitorDlg::StartMetrics() {
    const std::string& value = state_.settings.metricsAddress;
    if (value.empty()) return;
    if (!ParseMetricsAddress(value, metricsListen_.address, metricsListen_.port)) {
        // Only another config.inf can mend this: no retry.
        AppendLog("Metrics not served on " + value + ": it is not an address:port such as 127.0.0.1:9469!");
        return;
    }
    ListenForMetrics();
}

// A listen that fails (the address not up yet at logon, the port held by another
// program) is tried again once a minute from the tick; the first failure and the
// success say so, the retries between them say nothing.
void CMonitorDlg::ListenForMetrics() {
    const std::string& value = state_.settings.metricsAddress;
    std::string whyNot;
    if (ports_.metrics.Listen(metricsListen_.address, metricsListen_.port, whyNot)) {
        metricsServed_ = true;
        metricsListen_.retryAtMs = -1;
        PublishMetrics();
        AppendLog("Metrics served at http://" + value + "/metrics");
        return;
    }
    if (metricsListen_.retryAtMs < 0)
        AppendLog("Metrics not served on " + value + ": " + whyNot + "!");
    metricsListen_.retryAtMs = ports_.clock.MonotonicMs() + kMetricsRetryMs;
}

void CMonitorDlg::RetryMetrics() {
    if (metricsServed_ || metricsListen_.retryAtMs < 0 || ports_.clock.MonotonicMs() < metricsListen_.retryAtMs) return;
    ListenForMetrics();
}

void CMonitorDlg::PublishMetrics() {
    if (!metricsServed_) return;
    const OperatorCounters& c = state_.counters;
    const LinkState& link = state_.link;
    MetricsSnapshot s;
    s.version = kProgramVersion;
    s.boardLinked = link.connected;
    s.port = BoardPortName(link);
    if (link.overHid) {
        s.transport = "hid";
    } else if (!s.port.empty()) {
        s.transport = "serial";
        s.firmwareVersion = link.serialVersionCode;
    }
    s.boardResetCount = link.reportedResets;
    s.feedsSent = c.feedsSent;
    if (c.lastFeedMs >= 0) s.secondsSinceLastFeed = (ports_.clock.MonotonicMs() - c.lastFeedMs) / 1000.0;
    for (int i = 0; i < static_cast<int>(ResetCause::Count); ++i) s.resetCommands[i] = c.resetCommands[i];
    s.restartScheduled = state_.settings.restartDays > 0;
    s.restartSecondsRemaining = RemainingSeconds(state_.settings.restartDays, state_.tick.uptimeSeconds);
    s.websiteFailures = state_.settings.netFailCount;
    s.websiteLastResult = c.websiteLastResult;
    s.websiteLastDurationSeconds = c.websiteLastSeconds;
    s.adaptersAtStart = state_.baselineAdapterCount;
    s.adaptersNow = c.adaptersNow;
    s.runningSeconds = state_.tick.uptimeSeconds;
    s.healthPasses = c.healthPasses;
    s.watchedWindowHungSeconds = c.hungSeconds;
    s.watchedFileAgeSeconds = state_.settings.watchFile.empty() ? -1 : c.fileAgeSeconds;
    if (!state_.settings.watchFile.empty())
        s.watchedFileLookAgeSeconds = (ports_.clock.MonotonicMs() - supervisor_.FileLookReturnedMs()) / 1000.0;
    ResetDoor& door = supervisor_.door();
    s.resetsInWindow = door.ResetsInWindow();
    s.resetLimitReached = door.LimitReached();
    s.runLogWritable = runLog_.writable();
    s.resetHistoryWritable = door.HistoryWritable();
    const NotifyCounts notified = notifier_.counts();
    s.notificationsSent = notified.sent;
    s.notificationsFailed = notified.failed;
    s.notificationsDropped = notified.dropped;
    FillMinerMetrics(supervisor_.miner(), ports_.clock.MonotonicMs(), s);
    const MaintenancePause& pause = supervisor_.pause();
    s.paused = pause.On();
    s.pauseRemainingSeconds = pause.RemainingSeconds(ports_.clock.MonotonicMs());
    ports_.metrics.Publish(RenderMetrics(s));
}

void CMonitorDlg::ShowStatusLine() {
    StatusFacts facts;
    facts.linked = state_.link.connected;
    facts.searchText = SearchOutcomeText(search_.Outcome(), state_.settings.language);
    facts.limitReached = supervisor_.door().LimitReached();
    facts.paused = supervisor_.pause().On();
    if (facts.paused) facts.pauseEnds = ports_.clock.LocalAt(supervisor_.pause().until());
    facts.runLogUnwritable = !runLog_.writable();
    facts.historyUnwritable = state_.settings.resetLimit > 0 && !supervisor_.door().HistoryWritable();
    facts.language = state_.settings.language;
    const std::string line = ComposeStatusLine(facts);
    if (line != dlg_.GetItemText(ctl::kStatusLine)) dlg_.SetItemText(ctl::kStatusLine, line);
}

// A search disables the display controls until it has found a board with a display;
// the board's reset count and the run's first outcome go to the log.
void CMonitorDlg::ShowSearchStep(const SearchStep& step) {
    const LanguageIndex language = state_.settings.language;
    if (step.started)
        for (int id : kDisplayGroup) dlg_.EnableItem(id, false);
    const std::string countLine = ResetCountLine(step.resetCount, language);
    if (!countLine.empty()) AppendLog(countLine);
    if (!step.ended) return;
    if (step.firstOfRun) AppendLog(SearchOutcomeText(search_.Outcome(), language));
    if (state_.link.connected && state_.link.versionClass > 8)
        for (int id : kDisplayGroup) dlg_.EnableItem(id, true);
}

}  // namespace torvik
