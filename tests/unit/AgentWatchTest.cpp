// The program rule as the service runs it: the windows are seen by the agents in the
// users' sessions, and with no one logged on the rule waits rather than reset.
#include <gtest/gtest.h>

#include <algorithm>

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
#include "supervision/AgentRoster.h"
#include "supervision/AgentTitles.h"
#include "supervision/Supervisor.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;

constexpr const char* kNoLogon = "No one is logged on: the program rule waits for a logon.";

// Which agents see the title, and hung: present when any sees it, hung only when
// those that see it all say so.
TEST(AgentRoster, ALookIsAnsweredByEveryAgentThatWasAsked) {
    struct Case {
        const char* name;
        std::vector<std::pair<bool, bool>> answers;  // per agent: present, hung
        bool noViewer, present, hung;
    };
    const Case cases[] = {
        {"one sees it", {{true, false}}, false, true, false},
        {"one does not", {{false, false}}, false, false, false},
        {"another session sees it", {{false, false}, {true, false}}, false, true, false},
        {"the one that sees it says hung", {{false, false}, {true, true}}, false, true, true},
        {"one hung, another answering", {{true, true}, {true, false}}, false, true, false},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        AgentRoster roster(clock);
        for (std::size_t i = 0; i < c.answers.size(); ++i) roster.Heard("a" + std::to_string(i), "PC\\u", 1);
        const auto look = roster.OpenLook("Miner", AgentRoster::Asking::Everyone);
        for (std::size_t i = 0; i + 1 < c.answers.size(); ++i)
            roster.Answered("a" + std::to_string(i), {look, "Miner", c.answers[i].first, c.answers[i].second});
        EXPECT_FALSE(roster.TakeClosedLook()) << c.name << ": an asked agent has not answered";
        roster.Answered("a" + std::to_string(c.answers.size() - 1),
                        {look, "Miner", c.answers.back().first, c.answers.back().second});
        const auto outcome = roster.TakeClosedLook();
        ASSERT_TRUE(outcome) << c.name;
        EXPECT_EQ(outcome->noViewer, c.noViewer) << c.name;
        EXPECT_EQ(outcome->present, c.present) << c.name;
        EXPECT_EQ(outcome->hung, c.hung) << c.name;
        EXPECT_FALSE(roster.TakeClosedLook()) << c.name << ": taken once";
    }
}

TEST(AgentRoster, ANewAgentIsAskedByTheHealthCheckOnlyAfterItsGraceAndASilentOneIsDropped) {
    FakeClock clock;
    AgentRoster roster(clock);
    roster.OpenLook("Miner", AgentRoster::Asking::PastGrace);
    auto outcome = roster.TakeClosedLook();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->noViewer && outcome->noOneLoggedOn);
    EXPECT_TRUE(roster.Heard("a", "PC\\u", 2));
    EXPECT_FALSE(roster.Heard("a", "PC\\u", 2));
    roster.OpenLook("Miner", AgentRoster::Asking::PastGrace);
    outcome = roster.TakeClosedLook();  // no one to wait for
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->noViewer);
    EXPECT_FALSE(outcome->noOneLoggedOn) << "an agent in its grace is someone logged on";

    clock.ms += kAgentGraceMs - 1000;
    roster.Heard("a", "PC\\u", 2);
    roster.OpenLook("Miner", AgentRoster::Asking::Everyone);  // the Test button asks it at once
    EXPECT_FALSE(roster.TakeClosedLook());
    clock.ms += 1000;
    roster.Heard("a", "PC\\u", 2);
    const auto look = roster.OpenLook("Miner", AgentRoster::Asking::PastGrace);
    EXPECT_FALSE(roster.TakeClosedLook());
    roster.Answered("a", {look - 1, "Miner", true, false});  // an older look's answer counts for nothing
    EXPECT_FALSE(roster.TakeClosedLook());
    clock.ms += kAgentLookMs;  // it never answered: no one looked
    outcome = roster.TakeClosedLook();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->noViewer);

    EXPECT_EQ(roster.DropSilent(), std::vector<std::string>{"a"});
    EXPECT_TRUE(roster.Empty());
    EXPECT_FALSE(roster.Left("a"));
}

struct RecordedEvents : SupervisorEvents {
    std::vector<std::string> lines;
    std::vector<std::string> notes;
    void AppendLog(const std::string& message) override { lines.push_back(message); }
    void Notify(const char* event, const std::string& text) override { notes.push_back(event + (": " + text)); }
    void SaveSettings() override {}
    void StatusChanged() override {}
    void SearchForBoard() override {}
    void ShowWindowTitles(const std::vector<std::string>&) override {}
    std::size_t Count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
};

// A supervisor whose program rule is answered by agents, before a HID board.
struct Service {
    ScratchFolder folder;
    FakeClock clock;
    FakeHidDevices hid;
    FakeHttpClient http;
    FakeFileTimes fileTimes;
    FakeDisplayDevices display;
    FakeShutdown shutdown;
    FakePower power;
    FakeMinerApiClient minerApi;
    FakeProcessLauncher launcher;
    AgentRoster roster{clock};
    AgentTitles titles{roster};
    Settings settings;
    TickState tick;
    LinkState link;
    OperatorCounters counters;
    std::uint8_t adaptersAtStart = 0;
    HidChannel channel{hid, link};
    BoardLink boardLink{link, channel};
    FakeBoard board{clock};
    RecordedEvents events;
    Supervisor supervisor{SupervisorPorts{clock, boardLink, titles, http, fileTimes, display, shutdown, power,
                                          minerApi, launcher},
                          SupervisedState{settings, tick, link, counters, adaptersAtStart}, events};
    WatchInputs inputs;
    // Per agent: sees the window, and hung; null leaves the agent silent.
    std::map<std::string, std::pair<bool, bool>> agents;

    Service() {
        board.OnHid(hid.Board());
        link.connected = link.overHid = true;
        settings.language = kEnglish;
        settings.timeoutSeconds = 180;
        inputs.programTitle = "Miner";
        supervisor.TakeAdapterBaseline();
        supervisor.LoadHistory();
        supervisor.Begin(LastRun{});
        supervisor.RestorePause();
        supervisor.Announce();
    }
    ~Service() { http.ReleaseAll(); }
    // Each agent exchanges every 500 ms, as the agents do, and answers the look it is asked.
    void Seconds(int n) {
        for (int i = 0; i < 2 * n; ++i) {
            clock.ms += 500;
            for (const auto& [id, sees] : agents) {
                roster.Heard(id, "PC\\" + id, 1);
                if (roster.WantedLook() != 0)
                    roster.Answered(id, {roster.WantedLook(), roster.WantedApp(), sees.first, sees.second});
            }
            roster.DropSilent();
            supervisor.TakeAnswers(inputs);
            supervisor.Tick();
        }
    }
    std::size_t Resets() { return board.Count(RecordKind::ResetNow); }
};

TEST(NoOneLoggedOn, TheProgramRuleWaitsSaysSoOnceAndStartsWithTheGraceOfTheAgentThatComes) {
    Service s;
    s.Seconds(300);
    EXPECT_EQ(s.Resets(), 0u);
    EXPECT_EQ(s.events.Count(kNoLogon), 1u);
    EXPECT_EQ(s.events.notes, std::vector<std::string>{std::string("no_logon: ") + kNoLogon});
    EXPECT_EQ(s.counters.programLastResult, -1);

    s.agents["a"] = {false, false};  // logs on; the program has not started yet
    s.Seconds(kAgentGraceMs / 1000 - 1);
    EXPECT_EQ(s.Resets(), 0u) << "within the agent's grace";
    s.Seconds(21);
    EXPECT_EQ(s.Resets(), 1u);
    EXPECT_EQ(s.events.Count("\"Miner\" is not running!"), 1u);

    s.agents.clear();  // logs off: a new wait, said again once
    s.Seconds(120);
    EXPECT_EQ(s.Resets(), 1u);
    EXPECT_EQ(s.events.Count(kNoLogon), 2u);
}

TEST(NoOneLoggedOn, AHungWindowCountsOnlyWhileSomeoneSeesItAndTheCountIsForgottenMeanwhile) {
    Service s;
    s.settings.appHungSeconds = 60;
    s.agents["a"] = {false, false};
    s.agents["b"] = {true, true};  // the session that runs the program sees it hung
    s.Seconds(kAgentGraceMs / 1000 + 50);
    EXPECT_EQ(s.Resets(), 0u);
    EXPECT_GT(s.counters.hungSeconds, 0);
    s.agents.clear();
    s.Seconds(40);
    EXPECT_EQ(s.counters.hungSeconds, 0);
    s.agents["b"] = {true, true};
    s.Seconds(kAgentGraceMs / 1000 + 50);
    EXPECT_EQ(s.Resets(), 0u) << "counted afresh from the agent's return";
    s.Seconds(30);
    EXPECT_EQ(s.Resets(), 1u);
}

}  // namespace
}  // namespace torvik::testing
