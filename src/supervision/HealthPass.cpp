// The periodic health checks: the watched program (its window, then whether it is
// frozen), the watched file, the display adapters and the website, in this order.
// A rule that fires gives its verdict to the reset door, which logs why and has the
// board reset the PC; the later rules still run.
//
// The window titles, the website and the file are read on workers (a desktop of
// thousands of windows, a slow site, a share that hangs must never hold up the
// feed); each tick takes what they have brought and judges it with that tick's
// inputs, in the order the requests were made.
#include <chrono>
#include <thread>

#include "supervision/AgentTexts.h"
#include "supervision/Supervisor.h"
#include "supervision/WatchTexts.h"

namespace torvik {

void Supervisor::RunHealthChecks(const WatchInputs& inputs) {
    inputs_ = inputs;
    RunPass();
}

void Supervisor::RunPass() {
    // The pass goes on, in its order, once the titles are in.
    if (programTitles_.Asked(TitleRequest::Purpose::HealthCheck)) return;  // the last pass still waits for them
    ++counters_.healthPasses;
    if (!inputs_.pickingProgram && AskWhetherProgramRuns(TitleRequest::Purpose::HealthCheck)) return;
    hungRule_.Forget();  // nothing watched: nothing is hung
    counters_.hungSeconds = 0;
    RunHealthChecksAfterProgram(nullptr);
}

void Supervisor::TakeAnswers(const WatchInputs& inputs) {
    inputs_ = inputs;
    PollWebsiteProbe();  // a website answer that came in since the last tick
    TakeWindowTitles();  // window titles read since the last tick
    TakeFileLook();      // the watched file's time read since the last tick
    if (const auto judgement = miner_.TakeAnswer()) ActOnMiner(*judgement);  // the miner's API
}

// Starts the probe; false when there is nothing to ask (an empty title watches
// nothing and counts as running). Either way the probe empties the list of titles.
bool Supervisor::AskWhetherProgramRuns(TitleRequest::Purpose purpose) {
    const std::string& appName = inputs_.programTitle;
    events_.ShowWindowTitles({});
    if (appName.empty()) return false;
    programTitles_.Ask({purpose, appName});
    return true;
}

void Supervisor::TestProgram(const WatchInputs& inputs) {
    inputs_ = inputs;
    if (!AskWhetherProgramRuns(TitleRequest::Purpose::TestButton)) events_.AppendLog(kRunningLine);
}

void Supervisor::ListWindows() { programTitles_.Ask({TitleRequest::Purpose::AddButton, {}}); }

void Supervisor::TakeWindowTitles() {
    if (const auto result = programTitles_.Poll())
        for (const TitleRequest& request : result->requests) ApplyWindowTitles(request, *result);
}

// Each request keeps the title it was made with; the record names what the inputs show now.
void Supervisor::ApplyWindowTitles(const TitleRequest& request, const TitleResult& result) {
    if (request.purpose == TitleRequest::Purpose::AddButton) {
        events_.ShowWindowTitles(result.titles);
        return;
    }
    events_.ShowWindowTitles({});  // a fill that came in meanwhile goes too: only a listing fills the list
    if (result.noViewer) {
        ApplyNoViewer(request, result.noOneLoggedOn);
        return;
    }
    if (request.purpose == TitleRequest::Purpose::HealthCheck) logonWait_.Viewed();
    const std::optional<ResetVerdict> missing = programRule_.Judge(request.appName, result.titles, inputs_.programTitle);
    if (request.purpose == TitleRequest::Purpose::TestButton) {  // asks for no reset: the rule says it itself
        events_.AppendLog(missing ? missing->reasonLine : std::string(kRunningLine));
        return;
    }
    const long long now = clock_.MonotonicMs();
    const std::optional<ResetVerdict> frozen =
        hungRule_.Judge(request.appName, missing ? std::vector<std::string>{} : result.titles, result.hung, now,
                        settings_.appHungSeconds, inputs_.programTitle, settings_.language);
    counters_.hungSeconds = hungRule_.HungSeconds(now);
    RunHealthChecksAfterProgram(missing ? &*missing : frozen ? &*frozen : nullptr);
}

// No one is logged on (or every agent is new): the window rules judge nothing, and
// a hang counted before is forgotten; the rest of the pass goes on. Only when no one
// at all is logged on is the wait said: an agent in its grace is someone.
void Supervisor::ApplyNoViewer(const TitleRequest& request, bool noOneLoggedOn) {
    const std::string line = NoLogonLine(settings_.language);
    if (request.purpose == TitleRequest::Purpose::TestButton) {
        events_.AppendLog(line);
        return;
    }
    if (!noOneLoggedOn) {
        if (request.purpose == TitleRequest::Purpose::HealthCheck) logonWait_.Viewed();
    } else if (logonWait_.NoViewer()) {
        events_.AppendLog(line);
        events_.Notify("no_logon", line);
    }
    hungRule_.Forget();
    counters_.hungSeconds = 0;
    RunHealthChecksAfterProgram(nullptr);
    counters_.programLastResult = -1;  // not seen: neither running nor missing
}

void Supervisor::RunHealthChecksAfterProgram(const ResetVerdict* program) {
    counters_.programLastResult = program && program->cause == ResetCause::Program ? 0 : 1;
    if (program) door_.RequestReset(*program);
    // The file is read on a worker; its verdict comes at a later tick. While the last
    // look is stuck, each pass counts as a look that found no change, without a second look.
    if (!settings_.watchFile.empty()) {
        if (fileLook_.Stuck())
            ApplyFileLook(FileLook{FileTimes::Status::Unknown, {}, 0, true});
        else
            fileLook_.Start(settings_.watchFile);
    }
    const int adapters = adapterWatch_.CountForPass(displayDevices_);  // one look per pass
    counters_.adaptersNow = static_cast<unsigned>(adapters);
    for (const ResetVerdict& verdict : adapterRule_.Judge(adapters, adaptersAtStart_, inputs_.adaptersMonitored))
        door_.RequestReset(verdict);
    // The website answers later, on a worker thread. A pass that comes while the
    // last request is out within its deadline leaves the website rule for later;
    // one still out after it was given up on counts as a failed probe (no second
    // request), so a request the platform cannot abort never switches the rule off.
    if (website_.Overdue()) {
        if (!inputs_.websiteHost.empty()) ApplyWebsiteAnswer(WebsiteProbe::Purpose::HealthCheck, false);
    } else if (!website_.InFlight()) {
        StartWebsiteProbe(WebsiteProbe::Purpose::HealthCheck);
    }
}

void Supervisor::TakeFileLook() {
    if (const auto look = fileLook_.Poll()) ApplyFileLook(*look);
}

void Supervisor::ApplyFileLook(const FileLook& look) {
    const std::string& path = settings_.watchFile;
    if (path.empty()) return;  // the key went while the look was out
    const int limit = WatchedFileRule::LimitSeconds(settings_.watchFileSeconds);
    const FileVerdict verdict = fileRule_.Judge(look, clock_.MonotonicMs(), limit);
    counters_.fileAgeSeconds = verdict.ageSeconds;
    if (verdict.cannotRead) events_.AppendLog(FileCannotBeReadLine(path, settings_.language));
    if (const auto reset = WatchedFileRule::ResetFor(verdict, path, limit, settings_.language))
        door_.RequestReset(*reset);
}

void Supervisor::TestWebsite(const WatchInputs& inputs) {
    inputs_ = inputs;
    if (website_.InFlight())
        websiteTestWaiting_ = true;  // asked as soon as the request out now has finished
    else
        StartWebsiteProbe(WebsiteProbe::Purpose::TestButton);
}

void Supervisor::StartWebsiteProbe(WebsiteProbe::Purpose purpose) {
    TakeWebsiteAnswer();  // an answer not yet applied goes first: none is ever dropped
    const std::string& host = inputs_.websiteHost;
    if (host.empty()) {
        ApplyWebsiteAnswer(purpose, true);  // nothing is watched
        return;
    }
    if (website_.Start(host, purpose) && purpose == WebsiteProbe::Purpose::HealthCheck)
        counters_.websiteAskedMs = clock_.MonotonicMs();
}

void Supervisor::TakeWebsiteAnswer() {
    if (const auto answer = website_.Poll()) ApplyWebsiteAnswer(answer->purpose, answer->reachable);
}

void Supervisor::PollWebsiteProbe() {
    TakeWebsiteAnswer();
    if (websiteTestWaiting_ && !website_.InFlight()) {
        websiteTestWaiting_ = false;
        StartWebsiteProbe(WebsiteProbe::Purpose::TestButton);
    }
}

void Supervisor::ApplyWebsiteAnswer(WebsiteProbe::Purpose purpose, bool reachable) {
    if (purpose == WebsiteProbe::Purpose::TestButton) {  // asks for no reset
        if (!reachable) {
            events_.AppendLog("Test Internet link error!");
            return;
        }
        events_.AppendLog("Test Internet link ok!");
        websiteRule_.Cleared();
        events_.SaveSettings();
        return;
    }
    NoteWebsiteProbe(reachable);
    const WebsiteRule::Step step = websiteRule_.Judge(reachable, inputs_.websiteHost);
    if (step.save) events_.SaveSettings();
    if (!step.line.empty()) events_.AppendLog(step.line);
    if (step.reset) door_.RequestReset(*step.reset);
}

void Supervisor::NoteWebsiteProbe(bool reachable) {
    if (counters_.websiteAskedMs < 0) return;  // nothing was asked: no site is watched
    counters_.websiteLastResult = reachable ? 1 : 0;
    counters_.websiteLastSeconds = (clock_.MonotonicMs() - counters_.websiteAskedMs) / 1000.0;
    counters_.websiteAskedMs = -1;
}

bool Supervisor::Busy() const {
    return programTitles_.Busy() || website_.InFlight() || fileLook_.InFlight() || miner_.Busy();
}

void Supervisor::Settle() {
    const auto aMoment = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    while (programTitles_.Busy()) {  // a scan serves the requests that waited for it, then the next starts
        aMoment();
        TakeWindowTitles();
    }
    while (website_.InFlight()) aMoment();
    PollWebsiteProbe();
    while (fileLook_.InFlight()) aMoment();
    TakeFileLook();
    while (miner_.Busy()) aMoment();
    if (const auto judgement = miner_.TakeAnswer()) ActOnMiner(*judgement);
}

}  // namespace torvik
