// The supervisor: the tick that feeds the board, the health-check pass and its rules,
// the reset door, the maintenance pause, the reset limit's watch, the session's end
// and the scheduled restart. It knows nothing of windows: its host (the main window,
// or a service) hands it a snapshot of the watch inputs each tick and hears from it
// only through SupervisorEvents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/CommandProtocol.h"
#include "device/LinkState.h"
#include "platform/Clock.h"
#include "platform/DisplayDevices.h"
#include "platform/FileTimes.h"
#include "platform/HttpClient.h"
#include "platform/MinerApiClient.h"
#include "platform/Power.h"
#include "platform/ProcessLauncher.h"
#include "platform/Shutdown.h"
#include "platform/ProgramTitles.h"
#include "storage/LastRun.h"
#include "storage/Settings.h"
#include "supervision/AdapterFailureWatch.h"
#include "supervision/AdapterRule.h"
#include "supervision/FileLookProbe.h"
#include "supervision/HungWindowRule.h"
#include "supervision/LogonWait.h"
#include "supervision/MaintenancePause.h"
#include "supervision/MinerWatch.h"
#include "supervision/OperatorCounters.h"
#include "supervision/ProgramWindowRule.h"
#include "supervision/ResetDoor.h"
#include "supervision/SleepGuard.h"
#include "supervision/SupervisorEvents.h"
#include "supervision/TickState.h"
#include "supervision/WatchInputs.h"
#include "supervision/WatchedFileRule.h"
#include "supervision/WebsiteProbe.h"
#include "supervision/WebsiteRule.h"

namespace torvik {

// The services the supervisor works through.
struct SupervisorPorts {
    Clock& clock;
    BoardLink& board;
    ProgramTitles& programTitles;  // the windows open, read here or by the agents
    HttpClient& http;
    FileTimes& fileTimes;
    DisplayDevices& displayDevices;
    Shutdown& shutdown;
    Power& power;
    MinerApiClient& minerApi;
    ProcessLauncher& launcher;  // the miner's restart command
};

// The state it shares with its host: the settings, the tick's counts, the board's
// link (the host's device search makes it), the operator's figures and the adapter
// count at start.
struct SupervisedState {
    Settings& settings;
    TickState& tick;
    LinkState& link;
    OperatorCounters& counters;
    std::uint8_t& adaptersAtStart;
};

class Supervisor {
public:
    Supervisor(SupervisorPorts ports, SupervisedState state, SupervisorEvents& events);
    Supervisor(const Supervisor&) = delete;
    Supervisor& operator=(const Supervisor&) = delete;

    // Start-up, in this order: the adapter count at start; the reset history; the
    // previous run's website count taken back and the watched file's clock started;
    // a pause given before the restart; the history's state and the limit said.
    void TakeAdapterBaseline();
    void LoadHistory() { door_.LoadHistory(); }
    void Begin(const LastRun& previousRun);
    void RestorePause();
    void Announce();

    // Each tick (500 ms), first: the answers the workers have brought since the last
    // tick, judged with this tick's inputs.
    void TakeAnswers(const WatchInputs& inputs);
    // Then: the scheduled restart, and every second tick the one-second step (the
    // feed, the display, the pause, the pass, the search asked for, the limit).
    // True when the one-second step ran.
    bool Tick();
    // One health-check pass (the one-second step runs it every 20 s).
    void RunHealthChecks(const WatchInputs& inputs);

    // The controls' own probes, which ask for no reset: they say what they find.
    void TestProgram(const WatchInputs& inputs);
    void TestWebsite(const WatchInputs& inputs);
    // The titles of the windows for picking one; they come through ShowWindowTitles.
    void ListWindows();

    // The session's end, asked by Windows (or called off): the board is given its
    // longest timeout at once and the rules reset nothing.
    void HoldBoardThroughSessionEnd(bool hold);
    bool SessionEnding() const { return door_.SessionEnding(); }
    // Every reset not of a rule: the Reset now button, a script.
    ResetOutcome RequestReset(const ResetVerdict& verdict) { return door_.RequestReset(verdict); }

    // A maintenance pause begun (or its end moved), and ended early with `line`.
    void StartPause(int minutes);
    void EndPause(const std::string& line);
    const MaintenancePause& pause() const { return pause_; }

    // The local time on the board's display, now.
    void SendTimeDisplay();

    // For the status line, the metrics and the status command.
    ResetDoor& door() { return door_; }
    long long FileLookReturnedMs() const { return fileLook_.LastReturnedMs(); }
    const MinerWatch& miner() const { return miner_; }

    // True while a worker is out: a window scan, a website request, a file look or a
    // look at the miner's API.
    bool Busy() const;
    // Waits for the workers out now, in the pass's order (titles, website, file, miner),
    // and applies each answer as it comes. For tests: the tick does this by itself.
    void Settle();

private:
    void OneSecondStep();
    std::uint8_t CurrentFeedByte() const;
    void WatchLinkEvents();
    void WatchResetLimit();
    void WatchPause();
    void SayPause(const std::string& line);
    void SavePause();

    // The pass, in its order: the program (its titles come from a worker), then the
    // watched file, the adapters and the website; judged with the last inputs.
    void RunPass();
    bool AskWhetherProgramRuns(TitleRequest::Purpose purpose);
    void TakeWindowTitles();
    void ApplyWindowTitles(const TitleRequest& request, const TitleResult& result);
    void ApplyNoViewer(const TitleRequest& request, bool noOneLoggedOn);
    void RunHealthChecksAfterProgram(const ResetVerdict* program);
    void TakeFileLook();
    void ApplyFileLook(const FileLook& look);
    void StartWebsiteProbe(WebsiteProbe::Purpose purpose);
    void TakeWebsiteAnswer();
    void PollWebsiteProbe();  // the answer, and a Test that waited for the request out
    void ApplyWebsiteAnswer(WebsiteProbe::Purpose purpose, bool reachable);
    void NoteWebsiteProbe(bool reachable);  // the pass's last probe, for the metrics
    // The miner rule's keys read (at the start), and what its judgement asks for.
    void ConfigureMiner();
    void ActOnMiner(const MinerJudgement& judgement);

    Clock& clock_;
    BoardLink& board_;
    DisplayDevices& displayDevices_;
    Shutdown& shutdown_;
    ProcessLauncher& launcher_;
    Settings& settings_;
    TickState& tick_;
    LinkState& link_;
    OperatorCounters& counters_;
    std::uint8_t& adaptersAtStart_;
    SupervisorEvents& events_;

    WatchInputs inputs_;  // the last snapshot handed over
    ResetDoor door_;      // every reset goes through it
    MaintenancePause pause_;
    SleepGuard sleepGuard_;
    ProgramWindowRule programRule_;
    HungWindowRule hungRule_;
    LogonWait logonWait_;  // no one could look at a desktop: the window rules wait
    AdapterFailureWatch adapterWatch_;
    AdapterRule adapterRule_;
    WatchedFileRule fileRule_;
    WebsiteRule websiteRule_;
    ProgramTitles& programTitles_;
    WebsiteProbe website_;
    FileLookProbe fileLook_;
    MinerWatch miner_;
    bool websiteTestWaiting_ = false;  // Test pressed while a request was in flight
    bool restartBoxOpen_ = false;      // a failure box of the scheduled restart waits for OK
    struct LinkSeen {
        bool linked = false;  // as last seen
        bool lost = false;    // lost and not found again since
        std::string where;    // "COM4" or "HID"
    };
    LinkSeen linkSeen_;
    int limitEpisodesNotified_ = 0;    // reset-limit episodes the owner was told of
    int historyFailuresNotified_ = 0;  // unwritable-history warnings the owner was told of
};

}  // namespace torvik
