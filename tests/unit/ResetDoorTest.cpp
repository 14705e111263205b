// The one door every reset goes through: the session-end hold, the reset limit and
// its history file, and what Reset now is spared.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "storage/ConfigFile.h"
#include "supervision/ResetHistory.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;

// A program feeding a HID board, watching a program that is not running.
struct Guarded : FakeProcess {
    // The board is attached to the fake HID board before Start, so clicking Find links it.
    // boardHid keeps that interface for tests that wrap its reports.
    FakeBoard board{clock};
    FakeHidInterface* boardHid = nullptr;
    // The config is written only when given, so a later run on the same folder reuses what the
    // earlier run left. The watched program "Miner" is not running, so each health pass finds a
    // reset reason.
    explicit Guarded(const std::string& config = "", const std::string& folderPath = "") : FakeProcess(folderPath) {
        if (!config.empty()) ScratchFolder::Write(kConfigFile, config);
        boardHid = &hid.Board();
        board.OnHid(*boardHid);
        Start();
        state().settings.language = kEnglish;
        dialog.Click(ctl::kFind);
        dialog.TypeText(ctl::kProgramEdit, "Miner");
    }
    // Counts every reset command that reached the board, whatever its cause.
    std::size_t Resets() const { return board.Count(RecordKind::ResetNow); }
    // A health pass, then waiting for its workers, so any reset it decides has reached the board
    // before the test checks.
    void Pass() {
        PassNow();
        SettleWorkers();
    }
    // The history file's records.
    std::vector<ResetRecord> Records() {
        std::vector<ResetRecord> records;
        std::istringstream lines(ScratchFolder::Read(kResetHistoryFile));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            ResetRecord r;
            if (ParseResetRecord(line, clock, r)) records.push_back(r);
        }
        return records;
    }
    // Each search restarts one past the previous hit, so overlapping matches are counted too.
    int Occurrences(const std::string& text) {
        int n = 0;
        const std::string log = Log();
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
};

// In both cases an answer that could lead to a reset arrives only after QueryEndSession. Neither
// may reset, log the reboot line or create the history file.
TEST(ResetDoor, NoRuleResetsWhileTheSessionEndsWhateverAnswersArriveAfterTheQuestion) {
    const struct {
        const char* name;
        bool windowScanOut;  // else a website request is out
    } cases[] = {{"window titles read after the question", true}, {"a website answer after the question", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Guarded g;
        // The program rule is emptied, and a fail count of one makes this single website failure
        // reset.
        if (!c.windowScanOut) {
            g.dialog.TypeText(ctl::kProgramEdit, "");
            g.dialog.TypeText(ctl::kWebsiteEdit, "down.example");
            g.state().settings.netFailCount = 1;  // the next failure resets
        }
        // Held titles keep the scan outstanding across PassNow, so the question arrives while it
        // is still out.
        g.windows.Hold();
        g.PassNow();  // titles or the website are now out
        g.dialog.QueryEndSession();
        g.windows.Release();
        if (!c.windowScanOut) g.http.Answer(false);
        g.SettleWorkers();
        g.Seconds(25);  // and the passes of the ticks meanwhile
        EXPECT_EQ(g.Resets(), 0u);
        EXPECT_EQ(g.Occurrences("Reboot the system!"), 0);
        EXPECT_FALSE(ScratchFolder::Exists(kResetHistoryFile));
    }
}

TEST(ResetDoor, ResetNowIsNeitherHeldByTheSessionEndNorCountedNorStoppedByTheLimit) {
    // With ResetLimit=1 the rule's first reset fills the window. Reset now still goes during the
    // session end and is recorded, but is not counted, and the counted rule reset keeps refusing
    // the next one.
    Guarded g("ResetLimit=1;");
    g.Pass();
    ASSERT_EQ(g.Resets(), 1u);
    g.dialog.QueryEndSession();
    g.dialog.Click(ctl::kResetNow);
    EXPECT_EQ(g.Resets(), 2u);
    EXPECT_EQ(g.Occurrences("Reset the system now!"), 1);
    const std::vector<ResetRecord> records = g.Records();
    ASSERT_EQ(records.size(), 2u) << "both are recorded";
    EXPECT_EQ(records[1].cause, "reset-now");
    EXPECT_FALSE(records[1].Counted()) << "only the rule's reset is counted";
    g.Pass();
    EXPECT_EQ(g.Resets(), 2u) << "the limit still holds the rule after Reset now";
}

// Limit 2 per hour. Local times: the first reset at 09:05:07, the second at 09:20:07, then
// refusals from 09:30. The refusal names 10:05, when the 09:05:07 reset leaves the window.
TEST(ResetDoor, TheLimitAllowsTheKthResetRefusesTheNextLogsOnceAndLiftsWhenTheWindowSlides) {
    Guarded g("ResetLimit=2;ResetLimitHours=1;metrics=127.0.0.1:9469;");
    g.Pass();
    g.clock.utc += 15 * 60;  // 09:20:07
    g.Pass();
    EXPECT_EQ(g.Resets(), 2u) << "the K-th reset is allowed";
    g.clock.utc += 10 * 60;
    g.Pass();
    g.Pass();
    EXPECT_EQ(g.Resets(), 2u) << "the next is refused";
    EXPECT_EQ(g.Occurrences("Reset limit reached: 2 resets in 1 hours. Torvik keeps feeding the board and will not "
                            "reset this PC before 10:05."),
              1)
        << g.Log();
    // The status line and metrics are checked after a tick.
    g.Seconds(1);
    EXPECT_EQ(g.dialog.GetItemText(ctl::kStatusLine), "Reset limit reached");
    EXPECT_NE(g.metrics.published.find("torvik_reset_limit_reached 1\n"), std::string::npos);
    EXPECT_NE(g.metrics.published.find("torvik_resets_in_window 2\n"), std::string::npos);
    // The board keeps getting at least one feed a second while the limit holds resets back.
    const std::size_t feeds = g.board.Count(RecordKind::Feed);
    g.Seconds(30);
    EXPECT_GE(g.board.Count(RecordKind::Feed), feeds + 30) << "it keeps feeding";

    // One second after 10:05:07 the first reset is out, so the lifted line is logged once and the
    // third reset goes through. The 09:20 reset and this one then refuse the next.
    g.clock.SetLocal({2018, 3, 26, 10, 5, 8});  // the first reset has left the window
    g.Seconds(1);
    EXPECT_EQ(g.Occurrences("Reset limit no longer reached: the rules may reset this PC again."), 1);
    EXPECT_NE(g.dialog.GetItemText(ctl::kStatusLine), "Reset limit reached");
    EXPECT_NE(g.metrics.published.find("torvik_reset_limit_reached 0\n"), std::string::npos);
    g.Pass();
    EXPECT_EQ(g.Resets(), 3u);
    g.Pass();
    EXPECT_EQ(g.Resets(), 3u) << "the 09:20 and 10:05 resets fill the window again";
    EXPECT_EQ(g.Occurrences("Reset limit reached: "), 2) << "once per episode";
}

// The wrapped hook snapshots the history file when a report with 0xFF as its second byte passes,
// then forwards it. So the snapshot shows what was on disk before that report reached the board.
TEST(ResetDoor, TheHistoryIsOnTheDiskBeforeTheResetByteAndANewRunReadsIt) {
    ScratchFolder folder;
    std::string historyAtReset;
    {
        Guarded g("ResetLimit=2;", folder.path());
        auto& hid = *g.boardHid;
        const auto toBoard = hid.onReport;
        hid.onReport = [&](const std::uint8_t* report, std::size_t n) {
            if (n > 1 && report[1] == 0xFF) historyAtReset = ScratchFolder::Read(kResetHistoryFile);
            toBoard(report, n);
        };
        g.Pass();
        ASSERT_EQ(g.Resets(), 1u);
    }
    // The clock reads 09:05:07 local; the record holds the same instant in UTC.
    EXPECT_EQ(historyAtReset, "2018-03-26T01:05:07Z\tprogram\tMiner\r\n") << "UTC, whatever the zone";
    // Empty config: the limit of 2 written by the first run stays. One earlier reset allows one
    // more; the third run sees two and refuses, naming the 24-hour window.
    Guarded again("", folder.path());  // the file of the first run is kept
    again.Pass();
    EXPECT_EQ(again.Resets(), 1u);
    Guarded third("", folder.path());
    third.Pass();
    EXPECT_EQ(third.Resets(), 0u) << "two resets of earlier runs are in the window";
    EXPECT_EQ(third.Occurrences("Reset limit reached: 2 resets in 24 hours."), 1);
}

TEST(ResetDoor, ALineCutShortIsLeftOutAndTheOthersStillCount) {
    // A line cut short is skipped, while whole lines, including the older local-time format, still
    // count. A reset-now record does not count toward the limit. When the file ends without a line
    // break, the new record starts on a line of its own.
    const struct {
        const char* history;
        bool refused;  // ResetLimit=1: a record in the window refuses the next reset
        const char* after;  // the file once the next reset (if any) is recorded
    } cases[] = {
        {"2018-03-26 09:05:07\r\n2018-03-26 09:0", true, nullptr},
        {"2018-03-26T01:00:00Z\tprogram\tMiner\r\n2018-03-26T01:0", true, nullptr},
        {"garbage\r\n2018-03-26T01:00:00Z\tfile\tC:\\log.txt\r\n", true, nullptr},
        {"2018-03-26T01:00:00Z\treset-now\t\r\n", false, nullptr},
        {"2018-03-26T01:00:00Z\tprog", false, "2018-03-26T01:00:00Z\tprog\r\n2018-03-26T01:05:07Z\tprogram\tMiner\r\n"},
        {"2018-03-26 09:05:0", false, "2018-03-26 09:05:0\r\n2018-03-26T01:05:07Z\tprogram\tMiner\r\n"},
    };
    // A fresh folder per case, with the history written before the process starts, so the door's
    // load reads it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.history);
        ScratchFolder folder;
        ScratchFolder::Write(kResetHistoryFile, c.history);
        Guarded g("ResetLimit=1;", folder.path());
        g.Pass();
        EXPECT_EQ(g.Resets(), c.refused ? 0u : 1u) << g.Log();
        if (c.after) {
            EXPECT_EQ(ScratchFolder::Read(kResetHistoryFile), c.after) << "the new record on a line of its own";
        }
    }
}

// Each case makes one reset or restart on its own path, with no limit set. The whole file must
// then be exactly one record: time, cause key and detail.
TEST(ResetDoor, EveryResetAndRestartIsRecordedWithItsCauseLimitOrNot) {
    const struct {
        const char* name;
        std::function<void(Guarded&)> reset;
        const char* line;  // after the time and its tab
    } cases[] = {
        {"program", [](Guarded& g) { g.Pass(); }, "program\tMiner"},
        {"adapters",
         [](Guarded& g) {
             // Only the adapters rule is left. One adapter more than at start triggers it, as the
             // detail says.
             g.dialog.TypeText(ctl::kProgramEdit, "");
             g.display.adapters.push_back({"Second Adapter"});
             g.Pass();
         },
         "adapters\t2 display adapters, 1 at start"},
        {"website",
         [](Guarded& g) {
             // A stored count of one plus an immediate failing answer gives "failure 2" in the
             // detail.
             g.dialog.TypeText(ctl::kProgramEdit, "");
             g.dialog.TypeText(ctl::kWebsiteEdit, "down.example");
             g.state().settings.netFailCount = 1;
             g.http.AnswerAtOnce(false);
             g.Pass();
         },
         "website\tdown.example, failure 2"},
        {"reset now", [](Guarded& g) { g.dialog.Click(ctl::kResetNow); }, "reset-now\t"},
        {"scheduled restart",
         [](Guarded& g) {
             // With restartDays=1 and uptime just short of one day, a single timer tick leads to
             // the scheduled restart, whose detail is empty.
             g.dialog.TypeText(ctl::kProgramEdit, "");
             g.state().settings.restartDays = 1;
             g.state().tick.uptimeSeconds = 86400 - 5;
             g.dialog.Timer();
         },
         "scheduled\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Guarded g;  // no limit set
        c.reset(g);
        EXPECT_EQ(ScratchFolder::Read(kResetHistoryFile), std::string("2018-03-26T01:05:07Z\t") + c.line + "\r\n")
            << g.Log();
    }
    // A detail's control characters become spaces, so that a record stays one line of three fields.
    ResetRecord script;
    script.utc = 1522026307;
    script.cause = "script";
    script.detail = "GPU\t3\x01lost\x7f\r\n";
    EXPECT_EQ(ResetRecordLine(script), "2018-03-26T01:05:07Z\tscript\tGPU 3 lost   \r\n");
}

// 130 hourly records in. Text keeps only the last 100, so the first read back is records[30], 30
// hours after the first, a span that crosses 29 February.
TEST(ResetHistory, ReadsBackWhatItWroteAndTheLinesOfEarlierReleases) {
    FakeClock clock;  // China: UTC+8
    std::vector<ResetRecord> records;
    for (int i = 0; i < 130; ++i) {
        ResetRecord r;
        r.utc = LocalSeconds({2024, 2, 28, 23, 0, 0}) + i * 3600LL;
        r.cause = "hung";
        r.detail = "Miner";
        records.push_back(r);
    }
    std::istringstream lines(ResetHistory::Text(records));
    std::vector<ResetRecord> back;
    for (std::string line; std::getline(lines, line);) {
        // Text ends every line with CRLF, so the last character is always the CR.
        line.pop_back();  // CR
        ResetRecord r;
        ASSERT_TRUE(ParseResetRecord(line, clock, r)) << line;
        back.push_back(r);
    }
    ASSERT_EQ(back.size(), 100u);
    EXPECT_EQ(back.front().utc, records[30].utc);
    EXPECT_EQ(FormatUtc(back.front().utc), "2024-03-01T05:00:00Z") << "across a leap day";
    EXPECT_EQ(back.front().detail, "Miner");
    // An earlier release's line: the local time alone, a counted reset.
    ResetRecord old;
    // An old line is local time: 09:05:07 at UTC+8 is 01:05:07Z, which is 1522026307.
    ASSERT_TRUE(ParseResetRecord("2018-03-26 09:05:07", clock, old));
    EXPECT_EQ(old.utc, 1522026307);
    EXPECT_TRUE(old.Counted());
}

// The limit's window is kept in UTC: daylight saving and a new time zone neither
// stretch it nor cut it short.
TEST(ResetDoor, TheLimitsWindowHoldsAcrossDaylightSavingAndATimeZoneChange) {
    // The offset changes 30 minutes after the reset. The window is checked at 59 and 61 minutes of
    // UTC time after it, whatever the local clock shows.
    const struct {
        const char* name;
        long long baseOffset;
        long long newOffset;  // from 30 minutes after the reset on
    } cases[] = {
        {"the clock goes back an hour in autumn", 2 * 3600, 1 * 3600},
        {"the clock goes forward an hour in spring", 1 * 3600, 2 * 3600},
        {"the zone changes from UTC+8 to UTC-5", 8 * 3600, -5 * 3600},
        {"the zone changes from UTC-5 to UTC+8", -5 * 3600, 8 * 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Guarded g("ResetLimit=1;ResetLimitHours=1;");
        g.clock.baseOffset = c.baseOffset;
        // The first reset is stamped with this UTC time.
        const long long reset = g.clock.utc;
        g.clock.OffsetFrom(reset + 30 * 60, c.newOffset);
        g.Pass();
        ASSERT_EQ(g.Resets(), 1u);
        g.clock.utc = reset + 59 * 60;
        g.Pass();
        EXPECT_EQ(g.Resets(), 1u) << "59 minutes later the reset is still in the window";
        g.clock.utc = reset + 61 * 60;
        g.Seconds(1);
        g.Pass();
        EXPECT_EQ(g.Resets(), 2u) << "61 minutes later it has left it";
    }
}

// Limit 2. The 2100 record is ahead of the clock, so it is not counted and is reported once. After
// the clock goes back 50 s, the first reset lies 50 s ahead but still counts, so the second pass
// is the last reset allowed and the third is refused.
TEST(ResetDoor, TimesAheadOfTheClockAreNotCountedAndSaidOnce) {
    ScratchFolder folder;
    ScratchFolder::Write(kResetHistoryFile, "2100-01-01T00:00:00Z\tprogram\tMiner\r\n");
    Guarded g("language=0;ResetLimit=2;", folder.path());
    g.Seconds(2);
    g.Pass();
    g.clock.utc -= 50;  // the clock set back less than a minute: the reset just made still counts
    g.Pass();
    EXPECT_EQ(g.Resets(), 2u) << "the year 2100 is not counted" << g.Log();
    g.Pass();
    EXPECT_EQ(g.Resets(), 2u);
    EXPECT_EQ(g.Occurrences("ResetHistory.txt holds 1 resets dated ahead of the clock (was it set back?); they are "
                            "not counted."),
              1)
        << g.Log();
}

// A 24-hour window from 09:05 ends the next day, so the line gives the date as well as the time.
TEST(ResetDoor, TheLimitLineNamesTheDateWhenTheEndIsNotToday) {
    Guarded g("ResetLimit=1;ResetLimitHours=24;");
    g.Pass();
    g.Pass();
    EXPECT_EQ(g.Occurrences("Reset limit reached: 1 resets in 24 hours. Torvik keeps feeding the board and will not "
                            "reset this PC before 2018-03-27 09:05."),
              1)
        << g.Log();
}

// 60000 old lines of 36 bytes are about 2.16 MB. The in-window record at the head is never read,
// so the reset goes through.
TEST(ResetDoor, OnlyTheTailOfALargeHistoryIsReadAndItIsCompactedOnceCalm) {
    ScratchFolder folder;
    // A record in the window, then two megabytes of old ones: only the tail is read,
    // so the first is out of sight (as it would be after compaction).
    std::string text = "2018-03-26T01:00:00Z\tprogram\tMiner\r\n";
    for (int i = 0; i < 60000; ++i) text += "2017-01-01T00:00:00Z\tprogram\tMiner\r\n";
    ScratchFolder::Write(kResetHistoryFile, text);
    Guarded g("ResetLimit=1;", folder.path());
    g.Pass();
    EXPECT_EQ(g.Resets(), 1u);
    EXPECT_GT(ScratchFolder::Read(kResetHistoryFile).size(), text.size()) << "appended in place, not rewritten";
    // Only the monotonic milliseconds move, and a tick then compacts the file to 100 records
    // ending with the new reset.
    g.clock.ms += 10 * 60 * 1000;  // ten minutes without a reset asked for
    g.Seconds(1);
    const std::vector<ResetRecord> records = g.Records();
    ASSERT_EQ(records.size(), 100u);
    EXPECT_EQ(FormatUtc(records.back().utc), "2018-03-26T01:05:07Z");
}

// A directory named like the history file makes writing it fail: in the first block from start, in
// the second only after start.
TEST(ResetDoor, AHistoryThatCannotBeWrittenIsSaidAtStartAndWhenItHappens) {
    {
        ScratchFolder folder;
        ASSERT_EQ(mkdir(kResetHistoryFile, 0755), 0);
        Guarded g("language=0;ResetLimit=1;metrics=127.0.0.1:9469;NotifyUrl=https://hooks.example/x;",
                  folder.path());
        g.Seconds(1);
        const char* warning = "ResetHistory.txt cannot be written: the reset limit cannot count across restarts!";
        EXPECT_EQ(g.Occurrences(warning), 1) << g.Log();
        EXPECT_NE(g.dialog.GetItemText(ctl::kStatusLine).find(warning), std::string::npos);
        EXPECT_NE(g.metrics.published.find("torvik_reset_history_writable 0\n"), std::string::npos);
        // The post is sent asynchronously, so this polls for up to about 500 ms, ticking the timer
        // each time.
        bool told = false;  // the owner's chat app hears it too
        for (int spin = 0; spin < 500 && !told; ++spin) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            g.dialog.Timer();
            for (const auto& p : g.post.posts()) told = told || p.body.find("\"event\":\"reset_history\"") != std::string::npos;
        }
        EXPECT_TRUE(told);
    }
    {
        ScratchFolder folder;
        Guarded g("language=0;ResetLimit=3;", folder.path());
        ASSERT_EQ(g.Occurrences("ResetHistory.txt cannot be written"), 0);
        // The first reset still reaches the board although it cannot be recorded. The warning is
        // logged once and not repeated on the next pass.
        ASSERT_EQ(mkdir(kResetHistoryFile, 0755), 0);  // it goes after start
        g.Pass();
        EXPECT_EQ(g.Resets(), 1u);
        EXPECT_EQ(g.Occurrences("ResetHistory.txt cannot be written: the reset limit cannot count across restarts!"), 1);
        g.Pass();
        EXPECT_EQ(g.Occurrences("ResetHistory.txt cannot be written"), 1) << "once";
    }
}

// The website fail count is saved in the config. The test puts the old count back, as the reset
// would have left it. The next run takes it from the history record unless a closing line shows
// that an earlier run ended normally after the reset.
TEST(ResetDoor, AWebsiteCountAResetUndidIsTakenBackFromTheRecord) {
    const struct {
        const char* name;
        bool closedSince;  // the previous run closed normally after its reset
        int expected;
    } cases[] = {{"the reset ended the run", false, 2}, {"a later run closed normally", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        {
            Guarded g("HttpName=down.example;", folder.path());
            g.dialog.TypeText(ctl::kProgramEdit, "");
            g.state().settings.netFailCount = 1;
            g.http.AnswerAtOnce(false);
            g.Pass();
            ASSERT_EQ(g.Resets(), 1u);
            ASSERT_NE(ScratchFolder::Read(kConfigFile).find("net_notlink_times=2;"), std::string::npos);
            if (c.closedSince) g.window.runLog().AppendLog("Torvik closed.");
        }
        // The reset undid the move of the new config.inf: the old count is back.
        std::string config = ScratchFolder::Read(kConfigFile);
        // 20 is the length of "net_notlink_times=2;".
        config.replace(config.find("net_notlink_times=2;"), 20, "net_notlink_times=1;");
        ScratchFolder::Write(kConfigFile, config);
        Guarded again("", folder.path());
        EXPECT_EQ(again.state().settings.netFailCount, c.expected);
        EXPECT_NE(ScratchFolder::Read(kConfigFile).find("net_notlink_times=" + std::to_string(c.expected) + ";"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace torvik::testing
