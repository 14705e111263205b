#include <gtest/gtest.h>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "storage/ConfigFile.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;

struct Watching : FakeProcess {
    explicit Watching(const std::string& folderPath = "") : FakeProcess(folderPath) {
        Start();
        state().settings.language = kEnglish;
    }
    bool ProgramTest() {
        const std::size_t before = Log().size();
        dialog.Click(ctl::kProgramTest);
        SettleWorkers();
        return Log().find("Running!", before) != std::string::npos;
    }
    void AddProgram() {
        dialog.Click(ctl::kAddProgram);
        SettleWorkers();
    }
    // Lines logged since `from`, without their timestamps.
    std::vector<std::string> LinesSince(std::size_t from) {
        std::vector<std::string> lines;
        const std::string log = Log().substr(from);
        for (std::size_t at = log.find("] : "); at != std::string::npos; at = log.find("] : ", at + 1))
            lines.push_back(log.substr(at + 4, log.find("\r\n", at) - at - 4));
        return lines;
    }
    void Pass() {
        PassNow();
        SettleWorkers();
    }
};

TEST(ProgramProbe, TitleMatching) {
    const std::string long127(127, 'L');
    const struct {
        const char* name;
        std::vector<FakeWindowList::Window> windows;
        std::string appName;
        bool running;
    } cases[] = {
        {"exact", {{"Miner"}}, "Miner", true},
        {"part of a title", {{"Miner 2.0"}}, "Miner", false},
        {"letter case", {{"miner"}}, "Miner", false},
        {"trailing blank", {{"Miner"}}, "Miner ", false},
        {"invisible window", {{"Miner", false}}, "Miner", false},
        {"minimised window counts", {{"Miner", true, false, true}}, "Miner", true},
        {"minimised but hidden never matches", {{"Miner", false, false, true}}, "Miner", false},
        {"two equal titles", {{"Miner"}, {"Miner"}}, "Miner", true},
        {"empty AppName watches nothing", {}, "", true},
        {"title cut to 127 bytes", {{long127 + "tail"}}, long127, true},
        {"an AppName typed longer than 127 is cut there and matches", {{long127 + "tail"}}, long127 + "tail", true},
        {"a window gone before its title is read", {{"Miner", true, true}}, "Miner", false},
        {"Chinese title", {{"矿机"}}, "矿机", true},
    };
    for (const auto& c : cases) {
        Watching w;
        w.windows.windows = c.windows;
        w.dialog.TypeText(ctl::kProgramEdit, c.appName);
        EXPECT_EQ(w.ProgramTest(), c.running) << c.name;
        const bool loggedMissing = w.Log().find("\"" + c.appName + "\" is not running!") != std::string::npos;
        EXPECT_EQ(loggedMissing, !c.running) << c.name;
    }
}

TEST(ProgramProbe, LongChineseTitlesAreCutAtACharacterBoundaryAndStillMatchAfterAPick) {
    Watching w;
    std::string title = "x";
    for (int i = 0; i < 80; ++i) title += "矿";  // 161 bytes: byte 127 is half a character
    w.windows.Add(title);
    w.AddProgram();
    w.dialog.PickListLine(ctl::kProcessList, 0);
    const std::string picked = w.dialog.GetItemText(ctl::kProgramEdit);
    EXPECT_EQ(picked.size(), 127u);
    EXPECT_EQ(picked, title.substr(0, 127));
    EXPECT_TRUE(w.ProgramTest()) << "a picked title keeps matching its window";
}

TEST(ProgramProbe, NoLimitOnTheNumberOfWindows) {
    Watching w;
    for (int i = 0; i < 149; ++i) w.windows.Add("window " + std::to_string(i));
    w.windows.Add("Miner");
    w.dialog.TypeText(ctl::kProgramEdit, "Miner");
    EXPECT_TRUE(w.ProgramTest());
    w.AddProgram();
    EXPECT_EQ(w.dialog.GetListCount(ctl::kProcessList), 150);
}

TEST(ProgramProbe, AddListsSortedTitlesAndAPickFillsTheEditAndEmptyLinesCount) {
    Watching w;
    w.windows.Add("Zeta");
    w.windows.Add("");
    w.windows.Add("Hidden", false);
    w.windows.windows.push_back({"Small", true, false, true});  // minimised
    w.windows.Add("Alpha");
    w.AddProgram();
    EXPECT_EQ(w.dialog.control(ctl::kProcessList).items, (std::vector<std::string>{"", "Alpha", "Small", "Zeta"}));
    EXPECT_TRUE(w.state().pickingProgram);
    w.dialog.PickListLine(ctl::kProcessList, 3);
    EXPECT_EQ(w.dialog.GetItemText(ctl::kProgramEdit), "Zeta");
    EXPECT_TRUE(w.dialog.IsItemEnabled(ctl::kSave)) << "picked, not saved";
    EXPECT_FALSE(w.state().pickingProgram);

    w.AddProgram();
    const Rect widened = w.dialog.GetWindowRect();
    w.dialog.PickListLine(ctl::kProcessList, -1);  // a click that leaves no current line: no pick
    EXPECT_EQ(w.dialog.GetItemText(ctl::kProgramEdit), "Zeta");
    EXPECT_TRUE(w.state().pickingProgram);
    EXPECT_EQ(w.dialog.GetWindowRect(), widened);
    w.dialog.PickListLine(ctl::kProcessList, 0);
    EXPECT_EQ(w.dialog.GetItemText(ctl::kProgramEdit), "") << "the empty line switches the rule off";
}

TEST(ProgramProbe, TestDuringAPickProbesAndEmptiesTheListAndPassesLeaveTheRuleOut) {
    Watching w;
    w.windows.Add("Other");
    w.dialog.TypeText(ctl::kProgramEdit, "Miner");
    w.AddProgram();
    ASSERT_EQ(w.dialog.GetListCount(ctl::kProcessList), 1);
    const std::size_t before = w.Log().size();
    w.Pass();
    EXPECT_EQ(w.Log().find("is not running", before), std::string::npos) << "picking: the rule waits";
    EXPECT_EQ(w.dialog.GetListCount(ctl::kProcessList), 1);
    EXPECT_FALSE(w.ProgramTest());
    EXPECT_EQ(w.dialog.GetListCount(ctl::kProcessList), 0);
}

struct Outage : Watching {
    Outage() {
        FakeProcess::http.AnswerAtOnce(false);
        dialog.TypeText(ctl::kWebsiteEdit, "down.example");
    }
    std::uint8_t Count() { return state().settings.netFailCount; }
};

TEST(HealthChecks, WebsiteOutageAcrossRestarts) {
    ScratchFolder folder;
    std::vector<int> resetsPerPass;
    std::vector<int> counts;
    // Each run of the program makes two failing passes, then the PC is reset and it starts again.
    for (int run = 0; run < 4; ++run) {
        Watching w(folder.path());  // a new process in the same folder reads the saved count
        w.http.AnswerAtOnce(false);
        w.dialog.TypeText(ctl::kWebsiteEdit, "down.example");
        for (int pass = 0; pass < 2; ++pass) {
            const std::size_t before = w.Log().size();
            w.Pass();
            const std::vector<std::string> lines = w.LinesSince(before);
            resetsPerPass.push_back(static_cast<int>(std::count(lines.begin(), lines.end(), "Reboot the system!")));
            counts.push_back(w.state().settings.netFailCount);
            EXPECT_NE(ScratchFolder::Read(kConfigFile).find("net_notlink_times=" + std::to_string(counts.back()) + ";"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(resetsPerPass, (std::vector<int>{0, 1, 1, 1, 0, 0, 0, 0}));
}

TEST(HealthChecks, CountWrapsAndASuccessClearsItOnce) {
    Outage o;
    o.state().settings.netFailCount = 255;
    o.Pass();
    EXPECT_EQ(o.Count(), 0);
    EXPECT_EQ(o.LinesSince(0).back(), "Internet checked error!") << "no reset at the wrap";
    o.Pass();
    EXPECT_EQ(o.Count(), 1);

    o.http.AnswerAtOnce(true);
    o.Pass();
    EXPECT_EQ(o.Count(), 0);
    EXPECT_NE(ScratchFolder::Read(kConfigFile).find("net_notlink_times=0;"), std::string::npos);
    ScratchFolder::Write(kConfigFile, "untouched");
    o.Pass();
    EXPECT_EQ(ScratchFolder::Read(kConfigFile), "untouched") << "success at 0 writes nothing";
}

TEST(HealthChecks, ProgramAndWebsiteFailingGiveTwoResetsInOnePass) {
    Outage o;
    FakeBoard board(o.clock);
    board.OnSerial(o.serial.Port("COM1"));
    o.dialog.Click(ctl::kFind);
    o.dialog.TypeText(ctl::kProgramEdit, "Miner");
    o.state().settings.netFailCount = 1;
    const std::size_t before = o.Log().size();
    o.Pass();
    EXPECT_EQ(o.LinesSince(before), (std::vector<std::string>{"\"Miner\" is not running!", "Reboot the system!",
                                                               "Internet checked error!", "Reboot the system!"}));
    EXPECT_EQ(board.Count(RecordKind::ResetNow), 2u);
}

TEST(HealthChecks, AFailingPassSavesTheEditsAsTheyStandAndLeavesSaveDisabled) {
    Outage o;
    o.dialog.TypeText(ctl::kProgramEdit, "Miner");
    o.windows.Add("Miner");
    o.dialog.TypeText(ctl::kWebsiteEdit, "down.example/typed");
    ASSERT_TRUE(o.dialog.IsItemEnabled(ctl::kSave)) << "typed, not saved";
    o.Pass();
    EXPECT_EQ(o.Count(), 1);
    EXPECT_FALSE(o.dialog.IsItemEnabled(ctl::kSave));
    const std::string saved = ScratchFolder::Read(kConfigFile);
    EXPECT_NE(saved.find("HttpName=down.example/typed;"), std::string::npos);
    EXPECT_NE(saved.find("AppName=Miner;"), std::string::npos);
    EXPECT_NE(saved.find("net_notlink_times=1;"), std::string::npos);
}

TEST(HealthChecks, WhileAPickIsUnderWayTheAdapterAndWebsiteRulesStillRun) {
    Outage o;
    FakeBoard board(o.clock);
    board.OnSerial(o.serial.Port("COM1"));
    o.dialog.Click(ctl::kFind);
    o.dialog.TypeText(ctl::kProgramEdit, "Miner");  // missing, but a pick is under way
    o.dialog.Click(ctl::kAddProgram);
    ASSERT_TRUE(o.state().pickingProgram);
    o.display.adapters.clear();
    o.state().settings.netFailCount = 1;
    const std::size_t before = o.Log().size();
    o.Pass();
    EXPECT_EQ(o.LinesSince(before), (std::vector<std::string>{"Reboot the system!", "Internet checked error!",
                                                               "Reboot the system!"}));
    EXPECT_EQ(board.Count(RecordKind::ResetNow), 2u);
    EXPECT_EQ(o.Count(), 2);
}

TEST(HealthChecks, AdapterGoneWithMonitoringCheckedLogsInOrder) {
    Watching w;
    FakeBoard board(w.clock);
    FakeHidInterface& device = w.hid.Board();
    board.OnHid(device);
    w.dialog.Click(ctl::kFind);
    ASSERT_TRUE(w.link().connected);
    std::size_t before = w.Log().size();
    // Each command the board gets, after the log lines written so far in the pass.
    std::vector<std::string> sequence;
    device.onReport = [&](const std::uint8_t* report, std::size_t n) {
        for (const std::string& line : w.LinesSince(before)) sequence.push_back(line);
        before = w.Log().size();
        sequence.push_back(report[1] == 0xFF ? "<255>" : "<other>");
        board.model.ReceiveHidReport(report, n, w.clock.ms);
    };
    w.dialog.TypeText(ctl::kProgramEdit, "Miner");
    w.windows.Add("Miner");
    w.dialog.SetCheck(ctl::kVideoCardCheck, 1);
    w.display.adapters.clear();  // the one adapter is gone
    w.Pass();
    for (const std::string& line : w.LinesSince(before)) sequence.push_back(line);
    EXPECT_EQ(sequence, (std::vector<std::string>{"Reboot the system!", "<255>", "VideoCards Nquantity error!",
                                                  "Reboot the system!", "<255>"}));
    EXPECT_EQ(board.Count(RecordKind::ResetNow), 2u);

    w.dialog.SetCheck(ctl::kVideoCardCheck, 0);
    sequence.clear();
    before = w.Log().size();
    w.Pass();
    for (const std::string& line : w.LinesSince(before)) sequence.push_back(line);
    EXPECT_EQ(sequence, (std::vector<std::string>{"Reboot the system!", "<255>"}));
    EXPECT_EQ(board.Count(RecordKind::ResetNow), 3u);
}

TEST(HealthChecks, TickRunsThePassAtCycleNineteenAndControlsPostponeIt) {
    // 0: no control clicked; otherwise the control clicked at step 18.
    for (int control : {0, ctl::kShowTimeCheck, ctl::kShowCardsCheck, ctl::kSoundCheck, ctl::kSetDeviceNumber}) {
        Watching w;
        FakeBoard board(w.clock, boardsim::BoardOptions{900});  // a display board enables the controls
        board.OnSerial(w.serial.Port("COM1"));
        w.dialog.TypeText(ctl::kProgramEdit, "Miner");
        const auto steps = [&](int n) {
            for (int i = 0; i < 2 * n; ++i) {
                w.clock.ms += 500;
                w.dialog.Timer();
            }
            w.SettleWorkers();
        };
        const auto passes = [&] { return w.windows.Enumerations(); };
        steps(18);
        ASSERT_TRUE(w.link().connected) << control;
        EXPECT_EQ(passes(), 0) << control;
        if (control != 0) {
            ASSERT_TRUE(w.dialog.Click(control)) << control;
            steps(18);
            EXPECT_EQ(passes(), 0) << "postponed by " << control;
        }
        steps(1);  // step 19 since start or since the click
        EXPECT_EQ(passes(), 1) << control;
        EXPECT_NE(w.Log().find("\"Miner\" is not running!"), std::string::npos) << control;
    }
}

TEST(HealthChecks, ASlowWindowScanNeitherStopsTheFeedingNorChangesTheLogOrder) {
    Watching w;
    FakeBoard board(w.clock);
    board.OnSerial(w.serial.Port("COM1"));
    w.state().settings.timeoutSeconds = 10;
    w.dialog.TypeText(ctl::kProgramEdit, "Miner");
    w.dialog.SetCheck(ctl::kVideoCardCheck, 1);
    w.display.adapters.clear();  // the adapter rule fires too, after the program rule
    const auto tick = [&] {
        w.clock.ms += 500;
        w.dialog.Timer();
    };
    for (int i = 0; i < 4; ++i) tick();  // linked
    ASSERT_TRUE(w.link().connected);
    const std::size_t before = w.Log().size();
    w.windows.Hold();  // thousands of windows: the titles take long to read
    w.dialog.Click(ctl::kAddProgram);
    w.dialog.Click(ctl::kProgramTest);
    w.state().pickingProgram = false;  // as after a pick: the pass probes
    w.state().tick.cycleCounter = 18;
    const std::size_t feedsBefore = board.Count(RecordKind::Feed);
    for (int i = 0; i < 60; ++i) tick();  // 30 s: a pass falls due and waits; the next one is left out
    EXPECT_EQ(board.Count(RecordKind::Feed), feedsBefore + 30) << "fed every second while the titles are read";
    EXPECT_TRUE(w.LinesSince(before).empty()) << "nothing of the pass is logged before its program rule";
    EXPECT_EQ(board.Count(RecordKind::ResetNow), 0u);
    EXPECT_EQ(w.dialog.GetListCount(ctl::kProcessList), 0);

    w.windows.Add("Other");
    w.windows.Release();
    w.SettleWorkers();
    // Add was asked first and is served by the first scan; Test and the pass by the next, in their order.
    EXPECT_EQ(w.LinesSince(before),
              (std::vector<std::string>{"\"Miner\" is not running!", "\"Miner\" is not running!", "Reboot the system!",
                                        "Reboot the system!", "VideoCards Nquantity error!", "Reboot the system!"}));
    EXPECT_EQ(board.Count(RecordKind::ResetNow), 3u);
    EXPECT_EQ(w.windows.Enumerations(), 2);
    EXPECT_EQ(w.dialog.GetListCount(ctl::kProcessList), 0) << "the probes after Add empty the list";
}

// A board on COM1 fed by the window's own ticks on virtual time, and a site that
// answers only when the test says so.
struct SlowSite : Watching {
    FakeBoard board{clock};
    SlowSite() {
        board.OnSerial(serial.Port("COM1"));
        state().settings.timeoutSeconds = 10;
        dialog.TypeText(ctl::kWebsiteEdit, "slow.example");
    }
    // Each tick waits (in real time) until the request out is blocked in the client or
    // its worker has ended (an aborted one too), so that virtual time never runs ahead
    // of the worker.
    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            clock.ms += 500;
            dialog.Timer();
            while (window.supervisor().Busy() && !http.blocked())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void TickUntilRequest(std::size_t n) {
        while (http.requests().size() < n) Tick();
    }
    void WaitForTheWorkerToEnd() {
        while (window.supervisor().Busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::size_t Feeds() const { return board.Count(RecordKind::Feed); }
    static constexpr int kDeadlineTicks = static_cast<int>(WebsiteProbe::kTimeoutMs / 500);
};

TEST(WebsiteProbe, SlowSiteNeverStopsTheFeedingAndCountsAsDownAtTheDeadline) {
    SlowSite w;
    w.http.IgnoreAborts();  // the request stays blocked after the deadline, as under Wine
    w.Tick(38);  // linked, and the first pass asks the site
    EXPECT_EQ(w.http.requests(), std::vector<std::string>{"http://slow.example"});
    EXPECT_EQ(w.http.lastTimeoutMs(), WebsiteProbe::kTimeoutMs);
    const std::size_t feedsBefore = w.Feeds();
    w.Tick(SlowSite::kDeadlineTicks - 2);  // just short of the deadline
    EXPECT_EQ(w.Feeds(), feedsBefore + SlowSite::kDeadlineTicks / 2 - 1) << "fed every second meanwhile";
    EXPECT_EQ(w.Log().find("Internet checked error!"), std::string::npos);
    EXPECT_EQ(w.http.aborts(), 0);
    w.Tick(3);  // past the deadline
    EXPECT_NE(w.Log().find("Internet checked error!"), std::string::npos);
    EXPECT_EQ(w.state().settings.netFailCount, 1);
    EXPECT_EQ(w.http.aborts(), 1) << "a request past its deadline is aborted";
    EXPECT_EQ(w.board.Count(RecordKind::ResetPc), 0u);

    // The aborted request's thread has not ended: each pass counts the site as down
    // again, and the second failure resets the PC, without a second request.
    const std::size_t logBefore = w.Log().size();
    w.Tick(80);  // two passes
    EXPECT_EQ(w.http.requests().size(), 1u);
    EXPECT_EQ(w.state().settings.netFailCount, 3);
    EXPECT_EQ(w.LinesSince(logBefore), (std::vector<std::string>{"Internet checked error!", "Reboot the system!",
                                                                  "Internet checked error!", "Reboot the system!"}));
    EXPECT_EQ(w.board.Count(RecordKind::ResetNow), 2u);
    EXPECT_EQ(w.http.aborts(), 1) << "given up once";
    // Once it has ended, the next pass asks again.
    w.http.Answer(true);
    w.WaitForTheWorkerToEnd();
    w.Tick();
    EXPECT_EQ(w.state().settings.netFailCount, 3) << "an aborted request's late answer counts for nothing";
    w.Tick(40);
    EXPECT_EQ(w.http.requests().size(), 2u);
    EXPECT_EQ(w.http.maxRunning(), 1);
}

// A pass in the very tick that gave the request up has that give-up as its failure;
// it does not count the same request twice.
TEST(WebsiteProbe, TheTickThatGivesUpCountsTheStuckRequestOnce) {
    FakeClock clock;
    FakeHttpClient http;
    http.IgnoreAborts();
    WebsiteProbe probe(http, clock);
    ASSERT_TRUE(probe.Start("stuck.example", WebsiteProbe::Purpose::HealthCheck));
    ASSERT_TRUE(http.WaitForRequests(1));
    clock.ms += WebsiteProbe::kTimeoutMs - 1;
    EXPECT_FALSE(probe.Poll());
    EXPECT_FALSE(probe.Overdue()) << "within its deadline";
    clock.ms += 1;
    const auto answer = probe.Poll();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->reachable);
    EXPECT_FALSE(probe.Overdue()) << "the same tick";
    clock.ms += 500;
    EXPECT_TRUE(probe.Overdue()) << "the next tick, still out";
    EXPECT_FALSE(probe.Start("stuck.example", WebsiteProbe::Purpose::HealthCheck)) << "never a second request";
    http.ReleaseAll();
    while (probe.InFlight()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(probe.Overdue()) << "its thread has ended";
}

// A site that trickles its answer and never finishes: each request is aborted at its
// deadline and counts as one failure; its thread ends, and only then does a later
// pass start the next request.
TEST(WebsiteProbe, ATricklingSiteIsAbortedEachTimeWithOneRequestAtATime) {
    SlowSite w;
    w.Tick(2 * 240);  // four minutes
    const int requests = static_cast<int>(w.http.requests().size());
    EXPECT_GE(requests, 4) << "the rule keeps asking";
    EXPECT_EQ(w.http.maxRunning(), 1) << "never two requests at once";
    EXPECT_GE(w.http.aborts(), requests - 1) << "every request but the one out now was aborted";
    EXPECT_EQ(w.state().settings.netFailCount, w.http.aborts()) << "each abort is one failure";
    EXPECT_EQ(w.board.Count(RecordKind::ResetNow), 3u) << "the 2nd to 4th failure reset the PC";
    EXPECT_EQ(w.board.Count(RecordKind::ResetPc), 0u) << "the feeding never stopped";
}

TEST(WebsiteProbe, TheDeadlineIsThePlatformsDefaultReceiveTimeOut) {
    SlowSite w;
    w.TickUntilRequest(1);
    EXPECT_EQ(w.http.lastTimeoutMs(), 30000u);
    w.Tick(2 * 29);  // a slow site that answers after 29 s is up
    w.http.Answer(true);
    w.WaitForTheWorkerToEnd();
    w.Tick();
    EXPECT_EQ(w.Log().find("Internet checked error!"), std::string::npos);
    EXPECT_EQ(w.http.aborts(), 0);

    w.TickUntilRequest(2);  // this time the site stays silent
    w.Tick(2 * 30 - 1);
    EXPECT_EQ(w.http.aborts(), 0) << "still waiting at 29.5 s";
    w.Tick();
    EXPECT_EQ(w.http.aborts(), 1) << "given up at 30 s";
    EXPECT_EQ(w.state().settings.netFailCount, 1);
}

// The Test button pressed after a pass's answer came but before a tick took it: the
// pass's failure is applied first, then the Test's own answer; neither is dropped.
TEST(WebsiteProbe, AnAnswerWaitingForTheTickIsAppliedBeforeTheNextRequest) {
    Watching w;
    w.dialog.TypeText(ctl::kWebsiteEdit, "flaky.example");
    w.state().settings.netFailCount = 1;
    const std::size_t before = w.Log().size();
    w.PassNow();
    w.http.Answer(false);
    while (w.window.supervisor().Busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    w.dialog.Click(ctl::kWebsiteTest);  // no tick has looked since the answer came
    ASSERT_TRUE(w.http.WaitForRequests(2)) << "the Test's own request";
    w.http.Answer(true);
    w.SettleWorkers();
    EXPECT_EQ(w.LinesSince(before), (std::vector<std::string>{"Internet checked error!", "Reboot the system!",
                                                               "Test Internet link ok!"}));
    EXPECT_EQ(w.http.requests().size(), 2u);
    EXPECT_EQ(w.state().settings.netFailCount, 0);
}

// Close box, Enter and Esc each end the window at once with a request out, whether or
// not the platform manages to abort it, and the serial port is closed by then.
TEST(WebsiteProbe, EveryWayOfClosingEndsAtOnceWithARequestOutAndClosesThePort) {
    const struct {
        const char* name;
        void (*close)(FakeDialog&);
    } paths[] = {
        {"close box", [](FakeDialog& d) { d.Close(); }},
        {"enter", [](FakeDialog& d) { d.PressEnter(); }},
        {"escape", [](FakeDialog& d) { d.PressEscape(); }},
    };
    for (const bool abortEndsTheRequest : {true, false}) {
        for (const auto& path : paths) {
            const std::string name = std::string(path.name) + (abortEndsTheRequest ? "" : ", abort ignored");
            FakeProcess p;
            p.serial.Port("COM4");
            if (!abortEndsTheRequest) p.http.IgnoreAborts();
            auto window = std::make_unique<CMonitorDlg>(p.ports());
            p.dialog.RunModal(*window);
            ASSERT_TRUE(window->serialPort()->Open(4, 9600, 8, 1, 0, 1024, 1024));
            p.dialog.TypeText(ctl::kWebsiteEdit, "silent.example");
            p.dialog.Click(ctl::kWebsiteTest);
            ASSERT_TRUE(p.http.WaitForRequests(1));
            path.close(p.dialog);
            EXPECT_TRUE(p.dialog.ended()) << name;

            const auto started = std::chrono::steady_clock::now();
            auto end = std::async(std::launch::async, [&window] { window.reset(); });
            const bool quick = end.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
            if (!quick) p.http.ReleaseAll();  // let a waiting end finish, to report it
            end.wait();
            EXPECT_TRUE(quick) << name << ": took "
                               << std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - started).count() << " ms";
            EXPECT_TRUE(p.serial.OpenPorts().empty()) << name;
            EXPECT_EQ(p.http.aborts(), 1) << name;
            p.http.ReleaseAll();  // a request left blocked ends before the fakes go
            p.http.WaitUntilIdle();
        }
    }
}

TEST(WebsiteProbe, TestButtonReportsWhenTheAnswerComes) {
    Watching w;
    w.dialog.TypeText(ctl::kWebsiteEdit, "127.0.0.1:8080/path");
    w.state().settings.netFailCount = 3;
    w.dialog.Click(ctl::kWebsiteTest);
    w.http.Answer(false);
    w.SettleWorkers();
    EXPECT_NE(w.Log().find("Test Internet link error!"), std::string::npos);
    EXPECT_EQ(w.state().settings.netFailCount, 3) << "a failed Test changes nothing";
    w.dialog.Click(ctl::kWebsiteTest);
    w.http.Answer(true);
    w.SettleWorkers();
    EXPECT_NE(w.Log().find("Test Internet link ok!"), std::string::npos);
    EXPECT_EQ(w.state().settings.netFailCount, 0);
    EXPECT_NE(ScratchFolder::Read(kConfigFile).find("HttpName=127.0.0.1:8080/path;"), std::string::npos);
    EXPECT_EQ(w.http.requests(), (std::vector<std::string>{"http://127.0.0.1:8080/path", "http://127.0.0.1:8080/path"}));

    Watching empty;
    empty.state().settings.netFailCount = 2;
    empty.dialog.Click(ctl::kWebsiteTest);
    EXPECT_NE(empty.Log().find("Test Internet link ok!"), std::string::npos) << "nothing watched: ok at once";
    EXPECT_EQ(empty.state().settings.netFailCount, 0);
    EXPECT_TRUE(empty.http.requests().empty());
}

}  // namespace
}  // namespace torvik::testing
