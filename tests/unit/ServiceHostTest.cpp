// The service composed from its own ports, which hold no window list: the program
// rule is answered by the agents alone, the agents' buttons act through the client
// table, and the miner's restart runs in an agent's session or is skipped.
#include <gtest/gtest.h>

#include "FakeService.h"
#include "storage/SettingsControlIds.h"

namespace torvik::testing {
namespace {

// The log line the service writes when no agent is connected.
constexpr const char* kNoLogon = "No one is logged on: the program rule waits for a logon.";
// Configuration for the service: the watched title "Miner", its hang setting and language index 0.
const char* const kWatching = "AppName=Miner;AppHungSeconds=30;language=0;";

// The agents' exchanges, each tick before the service's.
struct Sessions {
    // Seconds(n) runs 2n rounds, so each service Tick stands for half a second.
    Sessions(FakeService& s, std::vector<FakeAgent*> a) : service(s), agents(std::move(a)) {}
    FakeService& service;
    std::vector<FakeAgent*> agents;
    void Seconds(int n) {
        for (int i = 0; i < 2 * n; ++i) {
            for (FakeAgent* a : agents) a->Exchange(service);
            service.Tick();
        }
    }
};

TEST(Service, WithNoAgentTheProgramRuleWaitsAndAnAgentThatConnectsStartsItWithItsGrace) {
    FakeService s(kWatching);
    Sessions run{s, {}};
    // Five minutes with no agent: no reset, and the no-logon line is logged once rather than on
    // every tick.
    run.Seconds(300);
    EXPECT_EQ(s.Resets(), 0u) << s.Log();
    EXPECT_EQ(s.Count(kNoLogon), 1u) << s.Log();

    // An administrator agent that does not see the window, since sees is left unset.
    FakeAgent agent{"00000000000000a1", Administrator()};
    run.agents = {&agent};
    run.Seconds(1);
    EXPECT_EQ(s.Count("Agent connected: PC\\admin, session 1"), 1u) << s.Log();
    // Two seconds short of the agent's grace, the missing window has not yet caused a reset.
    run.Seconds(kAgentGraceMs / 1000 - 2);
    EXPECT_EQ(s.Resets(), 0u) << "the missing window counts only after the agent's grace\n" << s.Log();
    // Past the grace, the missing "Miner" window leads to exactly one reset and one "not running"
    // line.
    run.Seconds(22);
    EXPECT_EQ(s.Resets(), 1u) << s.Log();
    EXPECT_EQ(s.Count("\"Miner\" is not running!"), 1u);

    agent.sees = true;  // the program runs again; the agent dies
    run.Seconds(20);
    run.agents.clear();
    // With no exchanges for two minutes, the service closes the silent agent and logs the no-logon
    // line a second time, without resetting again.
    run.Seconds(120);
    EXPECT_EQ(s.Count("Agent closed"), 1u) << s.Log();
    EXPECT_EQ(s.Resets(), 1u) << s.Log();
    EXPECT_EQ(s.Count(kNoLogon), 2u) << s.Log();
    // A second "Start..." would mean the service had started twice.
    EXPECT_EQ(s.Log().find("Start...", s.Log().find("Start...") + 1), std::string::npos) << "one run";
}

// One agent sees the program in session 3 and the other, in session 2, does not.
TEST(Service, SeveralSessionsThePresentOneCountsAndItsHangResets) {
    FakeService s(kWatching);
    FakeAgent elsewhere{"00000000000000b1", AnotherUser(2)};
    FakeAgent runsIt{"00000000000000b2", Administrator(3)};
    runsIt.sees = true;
    Sessions run{s, {&elsewhere, &runsIt}};
    run.Seconds(120);
    EXPECT_EQ(s.Resets(), 0u) << "present in one session\n" << s.Log();
    // A hung window in the session that shows it resets the board once within 70 seconds.
    runsIt.hung = true;
    run.Seconds(70);
    EXPECT_EQ(s.Resets(), 1u) << s.Log();
}

// The program's Test button of an agent asks the agents, at once and every one of them.
TEST(Service, TheProgramTestIsAnsweredByTheAgents) {
    FakeService s(kWatching);
    FakeAgent agent{"00000000000000c1", AnotherUser()};  // reading is open to every user
    agent.sees = true;
    Sessions run{s, {&agent}};
    run.Seconds(1);
    // Sent by hand outside Sessions: one act, number 1, a button click on the program Test
    // control.
    AgentRequest press;
    press.agentId = agent.id;
    press.seen = agent.seen;
    press.acts = {{1, AgentAct::Kind::Command, ctl::kProgramTest, notify::kButtonClicked}};
    ASSERT_EQ(s.Exchange(agent.client, press, &agent.last), kExitDone);
    // The answer arrives on later ticks; "Running!" comes from the agent that sees the window, and
    // no refusal is logged because any user may test.
    run.Seconds(2);
    EXPECT_NE(s.Log().find("Running!"), std::string::npos) << s.Log();
    EXPECT_EQ(s.Log().find("Refused"), std::string::npos) << s.Log();
}

// Each case gives a client, the resets it should cause and how many refusal lines it should leave.
TEST(Service, ActsAreJudgedPerUserAndCarriedOutOncePerNumber) {
    struct Case {
        const char* name;
        ScriptClient client;
        std::size_t resets, refusedLines;
    };
    const Case cases[] = {
        {"another user", AnotherUser(), 0, 1},
        {"an administrator", Administrator(), 1, 0},
    };
    for (const Case& c : cases) {
        FakeService s("language=0;");
        AgentRequest press;
        press.agentId = "00000000000000d1";
        press.acts = {{1, AgentAct::Kind::Command, ctl::kResetNow, notify::kButtonClicked}};
        AgentReply reply;
        for (int i = 0; i < 3; ++i) {  // resent until `done` covers it
            ASSERT_EQ(s.Exchange(c.client, press, &reply), kExitDone) << c.name;
            // actsDone stays 1 on every resend, and act number 1 is carried out at most once: one
            // reset for the administrator and one refusal line for the other user.
            EXPECT_EQ(reply.actsDone, 1u) << c.name;
        }
        EXPECT_EQ(s.Resets(), c.resets) << c.name << "\n" << s.Log();
        EXPECT_EQ(s.Count("Refused for " + c.client.name + ": needs an administrator."), c.refusedLines) << c.name;
    }
}

TEST(Service, OnlyAnAdministratorsEditsReachTheRulesAndConfigComesBackWhenTheLastAgentGoes) {
    FakeService s(kWatching);
    FakeAgent guest{"00000000000000e1", AnotherUser()};
    FakeAgent admin{"00000000000000e2", Administrator()};
    AgentRequest edit;
    edit.texts = {{ctl::kProgramEdit, "Other"}};
    edit.agentId = guest.id;
    AgentReply reply;
    // The guest's edit is refused: mayEdit is false and the store keeps the title from the
    // configuration.
    ASSERT_EQ(s.Exchange(guest.client, edit, &reply), kExitDone);
    EXPECT_FALSE(reply.mayEdit);
    EXPECT_EQ(s.store.GetItemText(ctl::kProgramEdit), "Miner");

    edit.agentId = admin.id;
    ASSERT_EQ(s.Exchange(admin.client, edit, &reply), kExitDone);
    EXPECT_TRUE(reply.mayEdit);
    EXPECT_EQ(s.store.GetItemText(ctl::kProgramEdit), "Other");
    EXPECT_TRUE(s.store.IsItemEnabled(ctl::kSave)) << "as if typed: Save enables";
    // The monitor receives the administrator's new title as its watch input.
    EXPECT_EQ(s.host.monitor().TakeWatchInputs().programTitle, "Other");

    AgentRequest bye;
    bye.agentId = guest.id;
    bye.bye = true;
    // The guest leaves with bye, but the administrator's agent is still counted, so the edit
    // stays.
    s.Exchange(guest.client, bye);
    EXPECT_EQ(s.store.GetItemText(ctl::kProgramEdit), "Other") << "an agent is still there";
    Sessions run{s, {}};
    // The administrator never exchanges again; after kAgentSilentMs it is closed too, which makes
    // two "Agent closed" lines, and the edit box returns to the file's value.
    run.Seconds(kAgentSilentMs / 1000 + 1);
    EXPECT_EQ(s.Count("Agent closed"), 2u) << s.Log();
    EXPECT_EQ(s.store.GetItemText(ctl::kProgramEdit), "Miner") << "config.inf again";
}

TEST(Service, TheMinersRestartRunsInAnAgentsSessionOrIsSkippedWithNoOne) {
    const std::string rig = "MinerApi=trex;MinHashrate=50 MH/s;HashrateMinutes=2;MinerGraceMinutes=0;language=0;"
                            "MinerRestart=C:\\rig\\restart.bat;";
    // The fake miner API gives this answer on every poll, and the rig's rule is expected to act on
    // it.
    const std::string low = "{\"hashrate\":10000000,\"gpus\":[],\"accepted_count\":10,\"uptime\":100}";
    {
        FakeService s(rig);
        s.minerApi.AnswerWith(low);
        Sessions run{s, {}};
        // Settle after each second lets the supervisor's worker results arrive before the next
        // second.
        for (int i = 0; i < 130; ++i) {
            run.Seconds(1);
            s.host.monitor().supervisor().Settle();
        }
        EXPECT_EQ(s.Count("No one is logged on: the miner's restart command is skipped."), 1u) << s.Log();
        EXPECT_EQ(s.Resets(), 0u);
        // A further 130 seconds with no one logged on leads to one reset, and the launcher runs
        // nothing.
        for (int i = 0; i < 130; ++i) {
            run.Seconds(1);
            s.host.monitor().supervisor().Settle();
        }
        EXPECT_EQ(s.Resets(), 1u) << s.Log();
        EXPECT_TRUE(s.launcher.launched.empty());
    }
    {
        FakeService s(rig);
        s.minerApi.AnswerWith(low);
        FakeAgent guest{"00000000000000f1", AnotherUser(2)};
        FakeAgent admin{"00000000000000f2", Administrator(3)};
        Sessions run{s, {&admin, &guest}};  // the guest is heard last
        for (int i = 0; i < 130; ++i) {
            run.Seconds(1);
            s.host.monitor().supervisor().Settle();
        }
        // The restart runs only in the administrator's session, even though the guest is heard
        // last.
        EXPECT_EQ(admin.ran, std::vector<std::string>{"C:\\rig\\restart.bat"}) << s.Log();
        EXPECT_TRUE(guest.ran.empty());
        EXPECT_NE(s.Log().find("Miner restarted: C:\\rig\\restart.bat"), std::string::npos) << s.Log();
    }
}

TEST(Service, StatusSaysTheServiceFeedsAndABadAgentMessageIsRefused) {
    FakeService s("language=0;");
    ScriptExchange status;
    status.args = {"/status"};
    status.client = AnotherUser();
    DialogEvent event;
    event.kind = MessageKind::ScriptCommand;
    event.script = &status;
    // Any user may ask for /status; its output names the service as the one feeding the board.
    EXPECT_EQ(s.host.Dispatch(event).result, kExitDone) << status.output;
    EXPECT_NE(status.output.find("Board fed by: the service\r\n"), std::string::npos) << status.output;

    ScriptExchange reset;
    reset.args = {"/reset", "x"};
    reset.client = AnotherUser();
    event.script = &reset;
    // /reset from a user who is not an administrator is refused and causes no reset.
    EXPECT_EQ(s.host.Dispatch(event).result, kExitRefused);
    EXPECT_EQ(s.Resets(), 0u);

    ScriptExchange bad;
    bad.args = {"/agent", "id"};
    bad.client = Administrator();
    event.script = &bad;
    // "/agent id" from an administrator is answered as bad arguments rather than refused.
    EXPECT_EQ(s.host.Dispatch(event).result, kExitBadArguments);
}

// Returns the command byte (byte 1) of the last feed on the board, or 0 if nothing has been fed.
int LastFeed(const FakeService& s) {
    int last = 0;
    for (const boardsim::BoardRecord& r : s.board.model.records())
        if (r.kind == boardsim::RecordKind::Feed) last = r.bytes.at(1);
    return last;
}

// The system shutting down, and the service stopped: the board at its longest timeout
// first, kept while the system goes down; a stop ends the run as the window's close does.
TEST(Service, PreShutdownAndStopGiveTheBoardItsLongestTimeout) {
    FakeService s("language=0;");
    Sessions run{s, {}};
    run.Seconds(3);
    EXPECT_NE(LastFeed(s), 127);
    // PreShutdown switches the feed to 127 at once, before any further tick runs.
    s.host.PreShutdown();
    EXPECT_EQ(LastFeed(s), 127);
    run.Seconds(3);
    EXPECT_EQ(LastFeed(s), 127);

    // Stop ends the store; the run's last log line is the closing one.
    s.host.Stop();
    EXPECT_TRUE(s.store.Ended());
    const std::string log = s.Log();
    EXPECT_EQ(log.substr(log.size() - std::string("Torvik closed.\r\n").size()), "Torvik closed.\r\n");
}

}  // namespace
}  // namespace torvik::testing
