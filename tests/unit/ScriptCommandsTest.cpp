// What scripts ask of the running copy (a maintenance pause, a reset with a reason,
// the status) and how the pause holds the rules and the scheduled restart.
#include <gtest/gtest.h>

#include <functional>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "app/ScriptClient.h"
#include "app/ScriptCommands.h"
#include "platform/ScriptRequests.h"
#include "platform/TextEncoding.h"
#include "storage/ConfigFile.h"
#include "storage/LastRun.h"
#include "supervision/MaintenancePause.h"
#include "supervision/ResetHistory.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;

// Verbs match in any case, /pause takes one whole number from 1 to 1440, and the reset's words are
// joined with spaces, trimmed, and each control byte, CR and LF included, becomes a space. A blank
// reason, one of 201 bytes, an unknown verb and a missing slash are all refused.
TEST(ScriptCommands, ParsesEachCommandAndRefusesBadArguments) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        ScriptVerb verb;
        int minutes;
        const char* reason;
    } cases[] = {
        {{"/pause", "30"}, true, ScriptVerb::Pause, 30, ""},
        {{"/PAUSE", "1"}, true, ScriptVerb::Pause, 1, ""},
        {{"/pause", "1440"}, true, ScriptVerb::Pause, 1440, ""},
        {{"/pause", "0"}, false, {}, 0, ""},
        {{"/pause", "1441"}, false, {}, 0, ""},
        {{"/pause", "-5"}, false, {}, 0, ""},
        {{"/pause", "20m"}, false, {}, 0, ""},
        {{"/pause"}, false, {}, 0, ""},
        {{"/pause", "5", "6"}, false, {}, 0, ""},
        {{"/resume"}, true, ScriptVerb::Resume, 0, ""},
        {{"/resume", "now"}, false, {}, 0, ""},
        {{"/reset", "low", "hashrate"}, true, ScriptVerb::Reset, 0, "low hashrate"},
        {{"/reset", " GPU 3\r\nlost "}, true, ScriptVerb::Reset, 0, "GPU 3  lost"},
        {{"/reset", "a\x01" "b\x1b[2Jc\x7f" "d"}, true, ScriptVerb::Reset, 0, "a b [2Jc d"},
        {{"/reset", "显卡\a掉了"}, true, ScriptVerb::Reset, 0, "显卡 掉了"},
        {{"/reset"}, false, {}, 0, ""},
        {{"/reset", "  "}, false, {}, 0, ""},
        {{"/reset", std::string(201, 'x')}, false, {}, 0, ""},
        {{"/status"}, true, ScriptVerb::Status, 0, ""},
        {{"/?"}, true, ScriptVerb::Help, 0, ""},
        {{"/stop"}, false, {}, 0, ""},
        {{"pause", "5"}, false, {}, 0, ""},
        {{}, false, {}, 0, ""},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Brackets make empty and space-padded arguments visible in the trace.
        for (const auto& a : c.args) shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const ScriptParse parse = ParseScriptCommand(c.args);
        ASSERT_EQ(parse.ok, c.ok) << parse.error;
        if (!c.ok) {
            // Every refusal carries an error text, which the caller prints before the usage.
            EXPECT_FALSE(parse.error.empty());
            continue;
        }
        EXPECT_EQ(parse.command.verb, c.verb);
        EXPECT_EQ(parse.command.minutes, c.minutes);
        EXPECT_EQ(parse.command.reason, c.reason);
    }
}

// The second start answers bad arguments and the help itself, with their exit codes,
// and sends everything else to the running copy.
TEST(ScriptCommands, TheCallerAnswersBadArgumentsAndTheHelpItselfAndSendsTheRest) {
    const std::string usage = ScriptUsage();
    const struct {
        std::vector<std::string> args;
        bool answered;
        int exitCode;
    } cases[] = {
        {{"/pause", "30"}, false, kExitDone},
        {{"/reset", "low", "hashrate"}, false, kExitDone},
        {{"/status"}, false, kExitDone},
        {{"/?"}, true, kExitDone},
        {{"/pause", "0"}, true, kExitBadArguments},
        {{"/stop"}, true, kExitBadArguments},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // answered false means the command goes on to the running copy and nothing is printed
        // here.
        const CallerReply reply = AnswerBeforeSending(c.args);
        ASSERT_EQ(reply.answered, c.answered);
        if (!c.answered) {
            EXPECT_TRUE(reply.output.empty());
            continue;
        }
        EXPECT_EQ(reply.exitCode, c.exitCode);
        if (c.exitCode == kExitDone) {
            EXPECT_EQ(reply.output, usage);
        } else {
            const std::string error = ParseScriptCommand(c.args).error;
            EXPECT_EQ(reply.output, error + "\r\n" + usage) << "the error, then the usage";
        }
    }
}

// The table lists the service's two commands beside the others, and what exit code 4 means.
TEST(ScriptCommands, TheUsageListsTheServiceCommandsAndEveryExitCode) {
    const std::string usage = ScriptUsage();
    for (const char* line : {"/service install", "/service uninstall", "/service run"}) {
        SCOPED_TRACE(line);
        // The install and uninstall lines must appear, and "/service run" must not.
        EXPECT_EQ(usage.find(line) != std::string::npos, std::string(line) != "/service run")
            << "run is for the service manager alone";
    }
    EXPECT_NE(usage.find("4 the service manager failed"), std::string::npos);
    EXPECT_EQ(kExitServiceManagerFailed, 4);
}

// A program feeding a HID board, watching a program that is not running.
struct Scripted : FakeProcess {
    // The board runs on the same fake clock as the process, so Seconds and Jump move both.
    FakeBoard board{clock};
    std::string output;
    // The config is written before Start so that Start reads it, and the board is put on HID
    // before Start. Find links the board, and "Miner" names a program that is never running, so
    // the program rule fires at the next pass.
    explicit Scripted(const std::string& config = "", const std::string& folderPath = "", bool linked = true)
        : FakeProcess(folderPath) {
        if (!config.empty()) ScratchFolder::Write(kConfigFile, config);
        if (linked) board.OnHid(hid.Board());
        Start();
        // Set after Start so that the log lines match the English texts checked below.
        state().settings.language = kEnglish;
        if (linked) dialog.Click(ctl::kFind);
        dialog.TypeText(ctl::kProgramEdit, "Miner");
    }
    bool Logged(const std::string& text) { return Log().find(text) != std::string::npos; }
    std::size_t Resets() const { return board.Count(RecordKind::ResetNow); }
    void Pass() {
        PassNow();
        SettleWorkers();
    }
    // The command travels as a ScriptCommand dialog event pointing at the exchange; the window
    // fills the exchange's output, and the reply's result is the exit code.
    int Run(std::vector<std::string> args, ScriptClient client = {}) {
        ScriptExchange exchange{std::move(args), {}, std::move(client)};
        DialogEvent event{MessageKind::ScriptCommand, 0, 0, 0};
        event.script = &exchange;
        const DialogReply reply = window.Dispatch(event);
        output = exchange.output;
        return static_cast<int>(reply.result);
    }
    // Time passes without ticks between.
    void Jump(long long seconds) { clock.Elapse(seconds); }
};

// Each entry makes one rule fire; the other two clear the program name so that only their own rule
// can reset.
TEST(MaintenancePause, HoldsEveryRuleWhileOnAndTheRulesResetOnceItEndsByItself) {
    const struct {
        const char* name;
        std::function<void(Scripted&)> fail;  // makes the rule fire at the next pass
    } rules[] = {
        {"program missing", [](Scripted&) {}},
        {"adapters changed",
         [](Scripted& s) {
             s.dialog.TypeText(ctl::kProgramEdit, "");
             s.display.adapters.push_back({"Second Adapter"});
         }},
        {"website unreachable",
         [](Scripted& s) {
             s.dialog.TypeText(ctl::kProgramEdit, "");
             s.dialog.TypeText(ctl::kWebsiteEdit, "down.example");
             // A single failed check is then enough for the website rule to fire.
             s.state().settings.netFailCount = 1;
             s.http.AnswerAtOnce(false);
         }},
    };
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.name);
        Scripted s;
        rule.fail(s);
        ASSERT_EQ(s.Run({"/pause", "1"}), kExitDone) << s.output;
        // Paused at 09:05:07 for one minute, so it ends at 09:06.
        EXPECT_TRUE(s.Logged("Supervision paused until 09:06 (1 minutes).")) << s.Log();
        const std::size_t feeds = s.board.Count(RecordKind::Feed);
        s.Pass();
        s.Seconds(30);
        s.Pass();
        EXPECT_EQ(s.Resets(), 0u);
        EXPECT_FALSE(s.Logged("Reboot the system!"));
        // The board is still fed once a second while the pause is on.
        EXPECT_GE(s.board.Count(RecordKind::Feed), feeds + 30) << "the feed goes on";
        // Jump moves the clock past the pause's end, and the one-second step after it notices that
        // the pause is over.
        s.Jump(60);
        s.Seconds(1);
        EXPECT_TRUE(s.Logged("Supervision resumed (the pause ended).")) << s.Log();
        // The rules start afresh once the pause ends, so the website's failure count has to be set
        // again.
        if (std::string(rule.name) == "website unreachable") s.state().settings.netFailCount = 1;
        s.Pass();
        // Only once the pause has ended does the rule fire and reset the board.
        EXPECT_EQ(s.Resets(), 1u);
    }
}

TEST(MaintenancePause, ResumeEndsItAtOnceAndASecondPauseReplacesTheEnd) {
    Scripted s("metrics=127.0.0.1:9469;");
    s.Run({"/pause", "30"});
    EXPECT_EQ(s.dialog.GetItemText(ctl::kStatusLine), "Paused until 09:35");
    EXPECT_FALSE(s.dialog.systemMenuEnabled(kPauseCommand));
    EXPECT_TRUE(s.dialog.systemMenuEnabled(kResumeCommand));
    // The second pause is counted from now, 09:05:07 + 90 minutes = 10:35, and replaces the first
    // one's end instead of adding to it.
    s.Run({"/pause", "90"});
    EXPECT_TRUE(s.Logged("Supervision paused until 10:35 (90 minutes)."));
    EXPECT_EQ(s.dialog.GetItemText(ctl::kStatusLine), "Paused until 10:35");
    // Stored in UTC: 10:35:07 local is 02:35:07Z, since the fake clock's zone is eight hours ahead
    // of UTC.
    EXPECT_NE(ScratchFolder::Read(kConfigFile).find("\r\nPauseUntil=2018-03-26T02:35:07Z;"), std::string::npos);
    s.Seconds(1);
    EXPECT_NE(s.metrics.published.find("torvik_paused 1\n"), std::string::npos) << s.metrics.published;
    // 90 minutes are 5400 seconds; one second has gone by.
    EXPECT_NE(s.metrics.published.find("torvik_pause_remaining_seconds 5399\n"), std::string::npos);

    ASSERT_EQ(s.Run({"/resume"}), kExitDone);
    EXPECT_TRUE(s.Logged("Supervision resumed."));
    // A resume by command logs no "the pause ended".
    EXPECT_FALSE(s.Logged("the pause ended"));
    EXPECT_EQ(ScratchFolder::Read(kConfigFile).find("PauseUntil"), std::string::npos) << "removed when it ends";
    EXPECT_NE(s.dialog.GetItemText(ctl::kStatusLine), "Paused until 10:35");
    EXPECT_TRUE(s.dialog.systemMenuEnabled(kPauseCommand));
    EXPECT_FALSE(s.dialog.systemMenuEnabled(kResumeCommand));
    s.Pass();
    // Once resumed, the missing program resets at the next pass.
    EXPECT_EQ(s.Resets(), 1u);

    // The system menu's entries do the same.
    s.dialog.SystemCommand(kPauseCommand);
    // The menu's pause lasts 30 minutes.
    EXPECT_TRUE(s.Logged("Supervision paused until 09:35 (30 minutes)."));
    s.dialog.SystemCommand(kResumeCommand);
    s.Pass();
    EXPECT_EQ(s.Resets(), 2u);
}

// A pause and a reached reset limit at once: the limit's text shows while it holds,
// the pause's once only the pause is left, and the link's once both have ended,
// whichever of the two began and ended first.
TEST(MaintenancePause, AndAReachedLimitEachShowTheirTextUntilTheyEndInEitherOrder) {
    const struct {
        const char* name;
        bool pauseBeginsFirst;
        bool pauseEndsFirst;
        const char* between;  // the status line once the first of the two has ended
    } cases[] = {
        {"pause, limit; the pause ends first", true, true, "Reset limit reached"},
        {"pause, limit; the limit lifts first", true, false, "Paused until 11:05"},
        {"limit, pause; the pause ends first", false, true, "Reset limit reached"},
        {"limit, pause; the limit lifts first", false, false, "Paused until 11:05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One reset in an hour reaches the limit.
        Scripted s("ResetLimit=1;ResetLimitHours=1;");
        s.dialog.TypeText(ctl::kProgramEdit, "");  // no rule of its own resets
        const std::string linked = s.dialog.GetItemText(ctl::kStatusLine);
        ASSERT_EQ(linked, "WatchDog linked! Ver:3.0000");
        // A script's reset is not held by the pause, and the first reaches a limit of one.
        const std::vector<std::vector<std::string>> begin = {{"/pause", "120"}, {"/reset", "GPU lost"}};
        // Both orders of beginning are checked; each command is followed by a one-second step.
        ASSERT_EQ(s.Run(begin[c.pauseBeginsFirst ? 0 : 1]), kExitDone) << s.output;
        s.Seconds(1);
        ASSERT_EQ(s.Run(begin[c.pauseBeginsFirst ? 1 : 0]), kExitDone) << s.output;
        s.Seconds(1);
        // While both hold, the limit's text wins.
        EXPECT_EQ(s.dialog.GetItemText(ctl::kStatusLine), "Reset limit reached");

        const std::function<void()> endPause = [&s] { ASSERT_EQ(s.Run({"/resume"}), kExitDone); };
        const std::function<void()> liftLimit = [&s] { s.Jump(3600); };  // the reset leaves the hour
        (c.pauseEndsFirst ? endPause : liftLimit)();
        s.Seconds(1);
        EXPECT_EQ(s.dialog.GetItemText(ctl::kStatusLine), c.between) << s.Log();
        (c.pauseEndsFirst ? liftLimit : endPause)();
        s.Seconds(1);
        // Once both have ended, the link's text comes back.
        EXPECT_EQ(s.dialog.GetItemText(ctl::kStatusLine), linked) << s.Log();
    }
}

TEST(MaintenancePause, HoldsTheScheduledRestartUntilItEnds) {
    // A restart every day, due after 86400 seconds of uptime.
    Scripted s("TimedRestartDays=1;");
    s.dialog.TypeText(ctl::kProgramEdit, "");
    s.Run({"/pause", "10"});
    s.state().tick.uptimeSeconds = 86400 - 5;  // the restart is due
    s.Seconds(5);
    // Due during the pause, but held back.
    EXPECT_EQ(s.shutdown.reboots, 0) << s.Log();
    EXPECT_FALSE(s.Logged("System timing reboot!"));
    s.Jump(600);
    s.Seconds(2);  // the pause ends at a one-second step, the restart comes at the next tick
    EXPECT_TRUE(s.Logged("System timing reboot!")) << s.Log();
}

TEST(MaintenancePause, OutlivesARestartWithinItsSpanAndEndsAtItsTimeAfterIt) {
    ScratchFolder folder;
    {
        // The first copy is gone at the end of this block; its pause stays in the config in the
        // shared folder.
        Scripted s("", folder.path());
        s.Run({"/pause", "20"});
    }
    Scripted again("", folder.path());  // its clock starts at 09:05:07 again: within the span
    EXPECT_TRUE(again.Logged("Supervision paused until 09:25 (20 minutes).")) << again.Log();
    again.Pass();
    EXPECT_EQ(again.Resets(), 0u) << "still paused after the restart";
    // Twenty minutes after the start, the stored end is reached.
    again.Jump(20 * 60);
    again.Seconds(1);
    EXPECT_TRUE(again.Logged("Supervision resumed (the pause ended)."));
    EXPECT_EQ(ScratchFolder::Read(kConfigFile).find("PauseUntil"), std::string::npos);
    again.Pass();
    // The resumed rules then reset for the missing program.
    EXPECT_EQ(again.Resets(), 1u);
}

TEST(MaintenancePause, RunsItsSpanOnTheMonotonicClockAndEndsWhenTheWallClockGoesBackADay) {
    MaintenancePause pause;
    const long long t0 = 1522026000;  // UTC
    const long long ms = 5000;
    // The wall clock set back by less than a day keeps the pause; by more ends it.
    pause.Start(ms, t0, 600);
    // Wall time is checked against where it should be: t0 + 60 expected, 86399 seconds earlier
    // given, less than a day back.
    EXPECT_EQ(pause.Watch(ms + 60000, t0 + 60 - 86399), MaintenancePause::Change::None);
    // 86401 seconds back is more than a day, so the pause ends.
    EXPECT_EQ(pause.Watch(ms + 61000, t0 + 61 - 86401), MaintenancePause::Change::Ended);
    EXPECT_FALSE(pause.On());
    // Neither a wall clock moved on nor one moved back ends it before its span has run.
    pause.Start(ms, t0, 600);
    EXPECT_EQ(pause.Watch(ms + 100000, t0 + 7200), MaintenancePause::Change::None);
    EXPECT_EQ(pause.Watch(ms + 599000, t0 - 3600), MaintenancePause::Change::None);
    // 600 - 599 = 1 second left, counted on the monotonic clock alone.
    EXPECT_EQ(pause.RemainingSeconds(ms + 599000), 1);
    EXPECT_EQ(pause.Watch(ms + 600000, t0 - 3600), MaintenancePause::Change::Ended);
    // Read back at a later start: one over, or further away than any pause can be, is not taken.
    pause.Restore(t0 + 600, ms, t0 + 600);
    EXPECT_FALSE(pause.On());
    // 1441 minutes ahead is more than the longest pause of 1440 minutes, so it is not taken.
    pause.Restore(t0 + 1441 * 60, ms, t0);
    EXPECT_FALSE(pause.On());
    pause.Restore(t0 + 600, ms, t0 + 100);
    EXPECT_TRUE(pause.On());
    // 600 - 100 = 500 seconds are left, counted from the monotonic time given.
    EXPECT_EQ(pause.RemainingSeconds(ms), 500);
    EXPECT_EQ(pause.until(), t0 + 600);
}

// A pause lasts its minutes whatever the wall clock does meanwhile, and says its end
// in the local time that will be in force then.
TEST(MaintenancePause, LastsItsMinutesAcrossDaylightSavingAndATimeZoneChange) {
    const long long hour = 3600;
    const struct {
        const char* name;
        long long offset;       // from UTC before the change
        LocalTime start;        // local time of /pause 20
        long long changeAfter;  // seconds after the start
        long long newOffset;
        long long wallJump;     // the wall clock set by this much at the change
        const char* until;      // the end, in local time
        bool lasts;             // still on after 19 minutes
    } cases[] = {
        {"autumn: 03:00 goes back to 02:00", 2 * hour, {2026, 10, 25, 2, 50, 0}, 600, 1 * hour, 0, "02:10", true},
        {"spring: 02:00 goes on to 03:00", 1 * hour, {2026, 3, 29, 1, 50, 0}, 600, 2 * hour, 0, "03:10", true},
        {"zone UTC+8 to UTC-5", 8 * hour, {2026, 12, 13, 9, 5, 0}, 300, -5 * hour, 0, "20:25", true},
        {"zone UTC+8 to UTC+9", 8 * hour, {2026, 12, 13, 9, 5, 0}, 300, 9 * hour, 0, "10:25", true},
        {"wall clock set back 2 hours", 8 * hour, {2026, 12, 13, 9, 5, 0}, 300, 8 * hour, -2 * hour, "09:25", true},
        {"wall clock set back 2 days", 8 * hour, {2026, 12, 13, 9, 5, 0}, 300, 8 * hour, -48 * hour, "09:25", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted s("timeout=1270;");  // the board stays linked through the jumps below
        s.clock.baseOffset = c.offset;
        s.clock.SetLocal(c.start);
        // Windows knows the daylight-saving rule ahead; a new zone it learns when the user picks it.
        const bool daylightSaving = c.name[0] == 'a' || c.name[0] == 's';
        // The daylight-saving offset is known at once, to take effect changeAfter seconds after
        // the start.
        if (daylightSaving) s.clock.OffsetFrom(s.clock.utc + c.changeAfter, c.newOffset);
        ASSERT_EQ(s.Run({"/pause", "20"}), kExitDone);
        // Timeline for 600: 599 + 1 = 600 seconds at the change, + 61 = 661, + 478 + 1 = 1140
        // seconds, which is 19 minutes.
        s.Jump(c.changeAfter - 1);
        s.Seconds(1);
        // The zone changes only at that moment, and the wall clock is set by wallJump then.
        if (!daylightSaving) s.clock.OffsetFrom(s.clock.utc, c.newOffset);
        s.clock.utc += c.wallJump;
        s.Jump(60);
        s.Seconds(1);
        s.Jump(19 * 60 - c.changeAfter - 62);
        s.Seconds(1);  // 19 minutes on
        s.Pass();
        EXPECT_EQ(s.Resets(), c.lasts ? 0u : 1u) << s.Log();
        EXPECT_EQ(s.Logged("Supervision resumed (the pause ended)."), !c.lasts) << s.Log();
        if (!c.lasts) continue;
        EXPECT_EQ(s.dialog.GetItemText(ctl::kStatusLine), std::string("Paused until ") + c.until);
        // 1140 + 59 + 1 = 1200 seconds, the pause's 20 minutes.
        s.Jump(59);
        s.Seconds(1);  // 20 minutes on
        EXPECT_TRUE(s.Logged("Supervision resumed (the pause ended).")) << s.Log();
        s.Pass();
        EXPECT_EQ(s.Resets(), 1u);
    }
}

TEST(MaintenancePause, APauseAnEarlierReleaseStoredInLocalTimeStillHolds) {
    // An end stored in local time without the Z, 20 minutes after the fake clock's start.
    Scripted s("language=0;\r\nPauseUntil=2018-03-26 09:25:07;");
    EXPECT_TRUE(s.Logged("Supervision paused until 09:25 (20 minutes).")) << s.Log();
    s.Pass();
    EXPECT_EQ(s.Resets(), 0u);
    // 09:25:07 local is 01:25:07 UTC at the clock's UTC+8.
    EXPECT_NE(ScratchFolder::Read(kConfigFile).find("PauseUntil=2018-03-26T01:25:07Z;"), std::string::npos)
        << "written back in UTC";
}

TEST(MaintenancePause, APauseFoundOverAtStartUpIsLoggedAsEndedAndLeavesTheFile) {
    // 09:00:00 is before the start at 09:05:07, so the pause is already over.
    Scripted s("language=0;\r\nPauseUntil=2018-03-26 09:00:00;");
    EXPECT_TRUE(s.Logged("Supervision resumed (the pause ended).")) << s.Log();
    EXPECT_EQ(ScratchFolder::Read(kConfigFile).find("PauseUntil"), std::string::npos);
    s.Pass();
    // The rules apply at once, so the missing program resets.
    EXPECT_EQ(s.Resets(), 1u);
}

TEST(ScriptReset, LogsTheReasonSendsTheByteCountsItAndTheNextRunNamesIt) {
    ScratchFolder folder;
    {
        Scripted s("metrics=127.0.0.1:9469;", folder.path());
        s.dialog.TypeText(ctl::kProgramEdit, "");
        // The pause holds the rules but not a reset asked for by a script.
        s.Run({"/pause", "5"});  // a pause holds the rules, not a script's reset
        ASSERT_EQ(s.Run({"/reset", "low", "hashrate"}), kExitDone) << s.output;
        EXPECT_EQ(s.Resets(), 1u);
        const std::string log = s.Log();
        const std::size_t reason = log.find("Reset requested: low hashrate");
        ASSERT_NE(reason, std::string::npos) << log;
        // The reason is logged before the reboot line.
        EXPECT_NE(log.find("Reboot the system!", reason), std::string::npos);
        s.Seconds(1);
        EXPECT_NE(s.metrics.published.find("torvik_reset_commands_total{reason=\"command\"} 1\n"), std::string::npos);
    }
    Scripted again("", folder.path());
    // The next start in the same folder reports the request's time and reason.
    EXPECT_TRUE(again.Logged("Last run: restart requested at 2018-03-26 09:05:07: low hashrate.")) << again.Log();
}

TEST(ScriptReset, IsRefusedWithCode3WithoutABoardOrPastTheLimit) {
    {
        // Without a link the reset is refused with code 3 and nothing about it is logged.
        Scripted s("", "", /*linked=*/false);
        EXPECT_EQ(s.Run({"/reset", "GPU lost"}), kExitRefused);
        EXPECT_NE(s.output.find("no watchdog board is linked"), std::string::npos);
        EXPECT_FALSE(s.Logged("Reset requested"));
        EXPECT_FALSE(s.Logged("Reboot the system!"));
    }
    {
        Scripted s("ResetLimit=1;");
        s.dialog.TypeText(ctl::kProgramEdit, "");
        EXPECT_EQ(s.Run({"/reset", "one"}), kExitDone);
        // The script's first reset counts toward the limit of one, so the second is refused.
        EXPECT_EQ(s.Run({"/reset", "two"}), kExitRefused) << "counted toward the reset limit";
        EXPECT_NE(s.output.find("reset limit"), std::string::npos);
        EXPECT_EQ(s.Resets(), 1u);
    }
}

TEST(ScriptCommandsRun, StatusPrintsOneFactALineAndBadArgumentsGetTheUsage) {
    Scripted s("HttpName=example.com;");
    s.http.AnswerAtOnce(true);
    // Before any pass, the program and the website are reported as not checked yet.
    s.Seconds(2);
    ASSERT_EQ(s.Run({"/status"}), kExitDone);
    EXPECT_NE(s.output.find("Board: linked on HID\r\n"), std::string::npos) << s.output;
    EXPECT_NE(s.output.find("Board fed by: the window\r\n"), std::string::npos) << s.output;
    EXPECT_NE(s.output.find("Last feed: 0 s ago\r\n"), std::string::npos) << s.output;
    EXPECT_NE(s.output.find("Paused: no\r\n"), std::string::npos);
    EXPECT_NE(s.output.find("Program: \"Miner\" not checked yet\r\n"), std::string::npos) << s.output;
    EXPECT_NE(s.output.find("Website: example.com not checked yet\r\n"), std::string::npos) << s.output;
    EXPECT_NE(s.output.find("Scheduled restart: none\r\n"), std::string::npos);
    // After a pass, they show what the checks found.
    s.Pass();
    s.Run({"/pause", "15"});
    s.Run({"/status"});
    EXPECT_NE(s.output.find("Program: \"Miner\" not running\r\n"), std::string::npos) << s.output;
    EXPECT_NE(s.output.find("Paused until: 2018-03-26 09:20:07\r\n"), std::string::npos) << s.output;
    EXPECT_NE(s.output.find("Website: example.com reachable\r\n"), std::string::npos) << s.output;

    // Bad arguments sent to the running copy get the usage after the error as well.
    EXPECT_EQ(s.Run({"/pause", "0"}), kExitBadArguments);
    EXPECT_NE(s.output.find("/pause MINUTES"), std::string::npos) << "the usage follows the error";
}

TEST(ScriptClients, TorviksOwnUserAtMediumOrHighAndTheSystemAreServedAnyoneElseIsRefused) {
    using I = ClientIntegrity;
    const struct {
        const char* who;
        // The sixth field is the caller's name, used in the refusal's log line.
        ScriptClient client;  // own user, system, integrity, elevated, session
        ClientVerdict verdict;
    } cases[] = {
        {"own user, medium", {true, false, I::Medium, false, 1, ""}, ClientVerdict::CarriedOut},
        {"own user, run as administrator", {true, false, I::High, true, 1, ""}, ClientVerdict::CarriedOut},
        {"own user, another session", {true, false, I::Medium, false, 2, ""}, ClientVerdict::CarriedOut},
        {"LocalSystem, session 0", {false, true, I::System, true, 0, ""}, ClientVerdict::CarriedOut},
        {"another user, an administrator", {false, false, I::High, true, 1, ""}, ClientVerdict::Refused},
        {"another user, in Torvik's session", {false, false, I::Medium, false, 1, ""}, ClientVerdict::Refused},
        {"own user, low integrity", {true, false, I::Low, false, 1, ""}, ClientVerdict::Refused},
        {"own user, untrusted", {true, false, I::Untrusted, false, 1, ""}, ClientVerdict::Refused},
        {"the system's SID at low integrity", {false, true, I::Low, false, 0, ""}, ClientVerdict::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        EXPECT_EQ(JudgeScriptClient(c.client), c.verdict);
    }
}

TEST(ScriptClients, AnotherUsersResetIsRefusedWith3AndOneLineNamesTheUser) {
    Scripted s;
    s.dialog.TypeText(ctl::kProgramEdit, "");
    ScriptClient admin{false, false, ClientIntegrity::High, true, 1, "PC\\admin"};
    // Another user's reset is refused with code 3 and does not reset.
    EXPECT_EQ(s.Run({"/reset", "mine"}, admin), kExitRefused);
    EXPECT_NE(s.output.find("Refused"), std::string::npos) << s.output;
    EXPECT_EQ(s.Resets(), 0u);
    const std::string line = "Script command from PC\\admin refused: only the user Torvik runs as, or the system, may drive it.";
    const std::string log = s.Log();
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // The refusal is logged once, with the caller's name.
    EXPECT_EQ(log.find(line), log.rfind(line)) << "one line";
    EXPECT_FALSE(s.Logged("Reset requested"));
    // The default client is served.
    EXPECT_EQ(s.Run({"/reset", "mine"}), kExitDone) << "Torvik's own user is served";
    EXPECT_EQ(s.Resets(), 1u);
}

TEST(ScriptRequests, ACommandWhoseCallerHasGoneIsNeverCarriedOut) {
    Scripted s;
    s.dialog.TypeText(ctl::kProgramEdit, "");
    ScriptRequestQueue queue;
    int answers = 0;
    // Each Submit returns a ticket; the callback counts the answers.
    const ScriptTicket reset = queue.Submit({{"/reset", "late"}, {}, {}}, [&answers] { ++answers; });
    const ScriptTicket status = queue.Submit({{"/status"}, {}, {}}, [&answers] { ++answers; });
    // Withdrawn before the window took it, so the reset is dropped.
    EXPECT_TRUE(queue.Withdraw(reset)) << "the caller gave up before the window took it";
    // Carries out whatever the queue still holds, here only the status.
    CarryOutScriptRequests(queue, s.window);
    EXPECT_EQ(s.Resets(), 0u);
    EXPECT_FALSE(s.Logged("Reset requested")) << s.Log();
    int code = -1;
    std::string output;
    // A withdrawn command has no answer.
    EXPECT_FALSE(queue.Answer(reset, code, output));
    ASSERT_TRUE(queue.Answer(status, code, output));
    EXPECT_EQ(code, kExitDone);
    EXPECT_NE(output.find("Board: linked on HID"), std::string::npos) << output;
    // The callback ran once, for the status alone.
    EXPECT_EQ(answers, 1);

    // Once the window has taken a command, it is carried out and answered whatever the caller does.
    const ScriptTicket taken = queue.Submit({{"/reset", "now"}, {}, {}}, nullptr);
    ASSERT_EQ(queue.Take(), taken);
    // Once taken, it can no longer be withdrawn.
    EXPECT_FALSE(queue.Withdraw(taken));
    // The queue is empty after the one Take.
    EXPECT_EQ(queue.Take(), nullptr);
}

TEST(ScriptOutput, IsWrittenInTheCallersCodePageAndWhatThePageLacksIsAQuestionMark) {
    const std::string status = "Program: \"矿机 №1\" running\r\n";
    // The source text is already in code page 936, so it comes back unchanged.
    EXPECT_EQ(TextInCodePage(status, 936), status) << "a Chinese Windows reads the GBK bytes";
    // Each character that code page 437 lacks becomes a single question mark.
    EXPECT_EQ(TextInCodePage(status, 437), "Program: \"?? ?1\" running\r\n");
    // Code page 65001 gets the same text converted to UTF-8.
    EXPECT_EQ(TextInCodePage(status, 65001), Utf8FromGbk(status));
    EXPECT_EQ(TextInCodePage("", 437), "");
}

}  // namespace
}  // namespace torvik::testing
