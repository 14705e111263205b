// The supervisor on its own, as a process without a window would run it: fakes of
// the services, the watch inputs handed over per tick, and what it says recorded
// from its one events interface.
#include <gtest/gtest.h>

#include "FakeBoard.h"
#include "FakeClock.h"
#include "FakeDesktop.h"
#include "FakeDisplayDevices.h"
#include "FakeFileTimes.h"
#include "FakeHidDevices.h"
#include "FakeMinerApiClient.h"
#include "FakePower.h"
#include "FakeProcessLauncher.h"
#include "FakeShutdown.h"
#include "ScratchFolder.h"
#include "supervision/Supervisor.h"
#include "supervision/WindowScan.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;

struct RecordedEvents : SupervisorEvents {
    std::vector<std::string> lines;
    std::vector<std::string> notes;  // "event: text"
    int saves = 0;
    int statusChanges = 0;
    int searches = 0;
    void AppendLog(const std::string& message) override { lines.push_back(message); }
    void Notify(const char* event, const std::string& text) override { notes.push_back(event + (": " + text)); }
    void SaveSettings() override { ++saves; }
    void StatusChanged() override { ++statusChanges; }
    void SearchForBoard() override { ++searches; }
    void ShowWindowTitles(const std::vector<std::string>&) override {}
};

// A supervisor before a HID board, started as the window starts it.
struct Alone {
    ScratchFolder folder;
    FakeClock clock;
    FakeHidDevices hid;
    FakeWindowList windows;
    WindowScan programTitles{windows};
    FakeHttpClient http;
    FakeFileTimes fileTimes;
    FakeDisplayDevices display;
    FakeShutdown shutdown;
    FakePower power;
    FakeMinerApiClient minerApi;
    FakeProcessLauncher launcher;
    Settings settings;
    TickState tick;
    LinkState link;
    OperatorCounters counters;
    std::uint8_t adaptersAtStart = 0;
    HidChannel channel{hid, link};
    BoardLink boardLink{link, channel};
    FakeBoard board{clock};
    RecordedEvents events;
    Supervisor supervisor{SupervisorPorts{clock, boardLink, programTitles, http, fileTimes, display, shutdown, power,
                                          minerApi, launcher},
                          SupervisedState{settings, tick, link, counters, adaptersAtStart}, events};

    explicit Alone(bool linked = true) {
        board.OnHid(hid.Board());
        link.connected = link.overHid = linked;
        settings.language = kEnglish;
        settings.timeoutSeconds = 180;
        supervisor.TakeAdapterBaseline();
        supervisor.LoadHistory();
        supervisor.Begin(LastRun{});
        supervisor.RestorePause();
        supervisor.Announce();
    }
    ~Alone() {  // a request or scan left waiting would hold the supervisor's end
        http.ReleaseAll();
        windows.Release();
        fileTimes.Release();
    }
    // Ticks of 500 ms, each with the inputs handed over first, as the window does.
    void Seconds(int n, const WatchInputs& inputs) {
        for (int i = 0; i < 2 * n; ++i) {
            clock.ms += 500;
            supervisor.TakeAnswers(inputs);
            supervisor.Tick();
        }
    }
};

WatchInputs Watching(const std::string& program) {
    WatchInputs inputs;
    inputs.programTitle = program;
    return inputs;
}

TEST(Supervisor, AMissingProgramWindowReachesTheDoorTheBoardTheHistoryAndTheEvents) {
    Alone a;
    a.windows.Add("Other");
    a.supervisor.RunHealthChecks(Watching("Miner"));
    a.supervisor.Settle();
    EXPECT_EQ(a.events.lines, (std::vector<std::string>{"\"Miner\" is not running!", "Reboot the system!"}));
    ASSERT_EQ(a.board.Count(RecordKind::ResetNow), 1u);
    for (const auto& r : a.board.model.records()) {
        if (r.kind == RecordKind::ResetNow) {
            EXPECT_EQ(r.bytes.at(1), 0xFF);
        }
    }
    const std::string history = ScratchFolder::Read(kResetHistoryFile);
    EXPECT_NE(history.find("\tprogram\tMiner\r\n"), std::string::npos) << history;
    EXPECT_EQ(a.counters.programLastResult, 0);
    EXPECT_EQ(a.events.saves, 0) << "nothing of the settings changed";
}

// The rules judge what the inputs of the tick show, whatever the saved settings say
// (they say nothing here): the pass every 20 s of the one-second step.
TEST(Supervisor, TheOneSecondStepsPassJudgesTheInputsHandedOverWithTheTick) {
    const auto withAdapters = [] {
        WatchInputs i;
        i.adaptersMonitored = true;
        return i;
    }();
    const auto withSite = [] {
        WatchInputs i;
        i.websiteHost = "down.example";
        return i;
    }();
    auto picking = Watching("Miner");
    picking.pickingProgram = true;
    const struct {
        const char* name;
        WatchInputs inputs;
        bool adapterGone;
        std::vector<std::string> lines;
        std::size_t resets;
    } cases[] = {
        {"nothing watched", WatchInputs{}, false, {}, 0},
        {"a program that is not there", Watching("Miner"), false, {"\"Miner\" is not running!", "Reboot the system!"}, 1},
        {"the same while a title is picked: the program rule waits", picking, false, {}, 0},
        {"an adapter gone, monitored", withAdapters, true,
         {"Reboot the system!", "VideoCards Nquantity error!", "Reboot the system!"}, 2},
        {"a site down for the second time", withSite, false, {"Internet checked error!", "Reboot the system!"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Alone a;
        a.http.AnswerAtOnce(false);
        a.settings.netFailCount = 1;
        if (c.adapterGone) a.display.adapters.clear();
        a.Seconds(18, c.inputs);
        EXPECT_TRUE(a.events.lines.empty()) << "no pass before the 19th second";
        a.Seconds(1, c.inputs);
        a.supervisor.Settle();
        EXPECT_EQ(a.events.lines, c.lines);
        EXPECT_EQ(a.board.Count(RecordKind::ResetNow), c.resets);
        EXPECT_EQ(a.board.Count(RecordKind::Feed), 19u) << "fed every second";
        EXPECT_EQ(a.events.searches, 0) << "a board is linked";
    }
}

TEST(Supervisor, WithoutABoardEachSecondAsksTheHostToSearch) {
    Alone a(false);
    a.Seconds(3, WatchInputs{});
    EXPECT_EQ(a.events.searches, 3);
    EXPECT_EQ(a.board.Count(RecordKind::Feed), 0u);
}

// A pause is said in the log and to the owner, saved with the settings and shown;
// while it is on, a rule's verdict logs its reason and the board gets no reset.
TEST(Supervisor, APauseGoesThroughTheEventsAndHoldsTheRulesResets) {
    Alone a;
    a.supervisor.StartPause(30);
    const std::string paused = "Supervision paused until 09:35 (30 minutes).";
    EXPECT_EQ(a.events.lines, std::vector<std::string>{paused});
    ASSERT_EQ(a.events.notes, std::vector<std::string>{"pause: " + paused});
    EXPECT_EQ(a.events.saves, 1);
    EXPECT_FALSE(a.settings.pauseUntil.empty());
    EXPECT_GE(a.events.statusChanges, 1);

    a.supervisor.RunHealthChecks(Watching("Miner"));
    a.supervisor.Settle();
    EXPECT_EQ(a.events.lines.back(), "\"Miner\" is not running!");
    EXPECT_EQ(a.board.Count(RecordKind::ResetNow), 0u);

    a.supervisor.EndPause("Supervision resumed.");
    EXPECT_EQ(a.events.notes.back(), "pause: Supervision resumed.");
    EXPECT_TRUE(a.settings.pauseUntil.empty());
    EXPECT_EQ(a.events.saves, 2);
}

}  // namespace
}  // namespace torvik::testing
