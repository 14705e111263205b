// From each way a run asks for a reset to the "Last run" line the next start logs:
// the run writes its log and its reset history as it does in the field, and a new
// run in the same folder reads them back.
#include <gtest/gtest.h>

#include <functional>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "LinkedProcess.h"
#include "storage/ConfigFile.h"
#include "FakeClock.h"
#include "supervision/LastRunCause.h"
#include "supervision/ResetHistory.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;

// A run feeding a HID board in a folder the test names.
using Writer = LinkedProcess;

// The next start's "Last run" line: the line of the log that begins so.
std::string LastRunLine(Writer& next) {
    const std::string log = next.Log();
    const std::size_t at = log.find("Last run: ");
    if (at == std::string::npos) return "";
    return log.substr(at, log.find("\r\n", at) - at);
}

TEST(LastRunRoundTrip, EachResetWriterIsNamedByTheNextStart) {
    const std::string at = "Last run: restart requested at 2018-03-26 09:05:07: ";
    const struct {
        const char* name;
        const char* config;
        std::function<void(Writer&)> reset;
        std::string line;
    } cases[] = {
        {"program", "AppName=Miner;", [](Writer& r) { r.PassAfter(20); },
         at + "the watched program was not running. \"Miner\" is not running!"},
        {"frozen window", "AppName=Miner;AppHungSeconds=30;",
         [](Writer& r) {
             r.windows.Add("Miner");
             r.windows.windows[0].hung = true;
             for (int i = 0; i < 3; ++i) r.PassAfter(20);
         },
         at + "the watched window was not responding. Miner is not responding!"},
        {"adapters",
         "",
         [](Writer& r) {
             r.display.adapters.push_back({"Second Adapter"});
             r.PassAfter(20);
         },
         at + "the number of display adapters changed."},
        {"adapters, video card monitoring",
         "",
         [](Writer& r) {
             r.dialog.Click(ctl::kVideoCardCheck);
             r.display.adapters.push_back({"Second Adapter"});
             r.PassAfter(20);
         },
         at + "the number of display adapters changed (video card monitoring)."},
        {"website",
         "",
         [](Writer& r) {
             r.dialog.TypeText(ctl::kWebsiteEdit, "down.example");
             r.state().settings.netFailCount = 1;
             r.http.AnswerAtOnce(false);
             r.PassAfter(20);
         },
         at + "the website could not be reached."},
        {"watched file", "WatchFile=C:\\beat.txt;WatchFileSeconds=60;",
         [](Writer& r) {
             r.fileTimes.Write("C:\\beat.txt");
             for (int i = 0; i < 4; ++i) r.PassAfter(20);
         },
         at + "the watched file had stopped changing. C:\\beat.txt has not changed for 60 seconds!"},
        {"reset now", "", [](Writer& r) { r.dialog.Click(ctl::kResetNow); }, at + "Reset now was pressed."},
        {"script", "",
         [](Writer& r) {
             ScriptExchange exchange{{"/reset", "low", "hashrate"}, {}, {}};
             DialogEvent event{MessageKind::ScriptCommand, 0, 0, 0};
             event.script = &exchange;
             r.window.Dispatch(event);
         },
         at + "low hashrate."},
        {"miner", "MinerApi=trex;MinHashrate=50 MH/s;HashrateMinutes=2;MinerGraceMinutes=0;",
         [](Writer& r) {
             r.minerApi.AnswerWith(R"({"hashrate":10000000,"gpus":[{"hashrate":10000000}],"uptime":60})");
             for (int i = 0; i < 130; ++i) {
                 r.Seconds(1);
                 r.SettleWorkers();
             }
         },
         at + "the miner's numbers showed it earning nothing. Hashrate 10 MH/s below 50 MH/s for 2 minutes!"},
        {"scheduled restart", "",
         [](Writer& r) {
             r.state().settings.restartDays = 1;
             r.state().tick.uptimeSeconds = 86400 - 5;
             r.dialog.Timer();
         },
         at + "the scheduled restart came due."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        {
            Writer first(std::string(c.config) + "language=0;", folder.path());
            c.reset(first);
            ASSERT_TRUE(ScratchFolder::Exists(kResetHistoryFile)) << first.Log();
        }
        Writer next("", folder.path());
        EXPECT_EQ(LastRunLine(next), c.line) << next.Log();
    }
}

// The limit lifted in the same pass as the program's reset: its line comes before
// the program's, and the next start names the program.
TEST(LastRunRoundTrip, ALimitLiftedInTheSamePassAsAProgramResetLeavesTheProgramNamed) {
    ScratchFolder folder;
    {
        Writer first("AppName=Miner;ResetLimit=1;ResetLimitHours=1;language=0;", folder.path());
        first.PassAfter(20);
        first.PassAfter(20);  // the limit holds this one
        ASSERT_EQ(first.Resets(), 1u);
        first.clock.utc += 61 * 60;  // the first reset leaves the window before the tick says so
        first.PassAfter(20);
        ASSERT_EQ(first.Resets(), 2u) << first.Log();
        ASSERT_NE(first.Log().find("Reset limit no longer reached"), std::string::npos) << first.Log();
    }
    Writer next("", folder.path());
    EXPECT_EQ(LastRunLine(next), "Last run: restart requested at 2018-03-26 10:06:07: the watched program was not "
                                 "running. \"Miner\" is not running!")
        << next.Log();
}

}  // namespace
}  // namespace torvik::testing

namespace torvik::testing {
namespace {

std::string Stamped(const char* time, const std::string& message) {
    return std::string("[ ") + time + " ] : " + message + "\r\n";
}

ResetRecord Record(FakeClock& clock, const LocalTime& at, const char* cause, const char* detail) {
    ResetRecord r;
    clock.UtcOf(at, r.utc);
    r.cause = cause;
    r.detail = detail;
    return r;
}

TEST(LastRunCause, TheRecordOfTheLastRunNamesTheCauseWhereTheLogsProseCannot) {
    FakeClock clock;  // UTC+8
    const std::string start = Stamped("2018-03-26 09:00:00", "Start...");
    // A log whose reason line is not the one right before the reset line.
    const std::string misleading = start + Stamped("2018-03-26 10:06:07", "\"Miner\" is not running!") +
                                   Stamped("2018-03-26 10:06:07", "Reset limit no longer reached: the rules may "
                                                                  "reset this PC again.") +
                                   Stamped("2018-03-26 10:06:07", "Reboot the system!");
    const std::string cut = start + Stamped("2018-03-26 09:30:00", "Running!");  // the reset line never reached it
    const ResetRecord during = Record(clock, {2018, 3, 26, 10, 6, 7}, "program", "Miner");
    const ResetRecord before = Record(clock, {2018, 3, 26, 8, 59, 59}, "program", "Miner");
    const struct {
        const char* name;
        std::string log;
        std::vector<ResetRecord> records;
        std::string line;
    } cases[] = {
        {"the record names the program", misleading, {before, during},
         "Last run: restart requested at 2018-03-26 10:06:07: the watched program was not running. Miner"},
        {"a record of an earlier run is not taken", misleading, {before},
         "Last run: restart requested at 2018-03-26 10:06:07: the number of display adapters changed."},
        {"a log that lost its reset line", cut, {during},
         "Last run: restart requested at 2018-03-26 10:06:07: the watched program was not running. Miner"},
        {"no record: the log alone", cut, {},
         "Last run: stopped without closing after its last line at 2018-03-26 09:30:00 (a hang, a power cut or "
         "the board's timeout)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LastRunMessage(WithRecordedCause(ReadLastRun(c.log, true), c.records, clock), kEnglish), c.line);
    }
}

TEST(LastRunCause, ARunStartedInTheHourTheClockGoesBackKeepsItsRecord) {
    FakeClock clock;
    clock.baseOffset = 2 * 3600;  // summer time; at 01:00 UTC local 03:00 becomes 02:00
    const long long change = 1540688400;  // 2018-10-28 01:00:00 UTC
    clock.OffsetFrom(change, 1 * 3600);
    // Started at 02:20 summer time (00:20 UTC), reset at 02:40 summer time (00:40 UTC);
    // Windows reads the start's 02:20 as the later one, in standard time (01:20 UTC).
    const std::string log = Stamped("2018-10-28 02:20:00", "Start...") +
                            Stamped("2018-10-28 02:40:00", "Running!");
    ResetRecord record;
    record.utc = change - 20 * 60;
    record.cause = "file";
    record.detail = "C:\\beat.txt";
    const LastRun run = WithRecordedCause(ReadLastRun(log, true), {record}, clock);
    EXPECT_EQ(run.ending, LastRunEnding::ResetRequested);
    EXPECT_EQ(run.reason, ResetCause::File);
}

}  // namespace
}  // namespace torvik::testing
