// The one door every reset goes through: the session-end hold, the reset limit and
// its history file, and what Reset now is spared.
#include <gtest/gtest.h>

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
    FakeBoard board{clock};
    FakeHidInterface* boardHid = nullptr;
    explicit Guarded(const std::string& config = "", const std::string& folderPath = "") : FakeProcess(folderPath) {
        if (!config.empty()) ScratchFolder::Write(kConfigFile, config);
        boardHid = &hid.Board();
        board.OnHid(*boardHid);
        Start();
        state().settings.language = kEnglish;
        dialog.Click(ctl::kFind);
        dialog.TypeText(ctl::kProgramEdit, "Miner");
    }
    std::string Log() { return window.runLog().buffer(); }
    std::size_t Resets() const { return board.Count(RecordKind::ResetNow); }
    void Pass() {
        window.RunHealthChecks();
        WaitForWindowScan();
        WaitForWebsiteAnswer();
    }
    void Seconds(int n) {
        for (int i = 0; i < 2 * n; ++i) {
            clock.ms += 500;
            dialog.Timer();
        }
    }
    int Occurrences(const std::string& text) {
        int n = 0;
        const std::string log = Log();
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
};

TEST(ResetDoor, NoRuleResetsWhileTheSessionEndsWhateverAnswersArriveAfterTheQuestion) {
    const struct {
        const char* name;
        bool windowScanOut;  // else a website request is out
    } cases[] = {{"window titles read after the question", true}, {"a website answer after the question", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Guarded g;
        if (!c.windowScanOut) {
            g.dialog.TypeText(ctl::kProgramEdit, "");
            g.dialog.TypeText(ctl::kWebsiteEdit, "down.example");
            g.state().settings.netFailCount = 1;  // the next failure resets
        }
        g.windows.Hold();
        g.window.RunHealthChecks();  // titles or the website are now out
        g.dialog.QueryEndSession();
        g.windows.Release();
        g.WaitForWindowScan();
        if (!c.windowScanOut) g.http.Answer(false);
        g.WaitForWebsiteAnswer();
        g.Seconds(25);  // and the passes of the ticks meanwhile
        EXPECT_EQ(g.Resets(), 0u);
        EXPECT_EQ(g.Occurrences("Reboot the system!"), 0);
        EXPECT_FALSE(ScratchFolder::Exists(kResetHistoryFile));
    }
}

TEST(ResetDoor, ResetNowIsNeitherHeldByTheSessionEndNorCountedNorStoppedByTheLimit) {
    Guarded g("ResetLimit=1;");
    g.Pass();
    ASSERT_EQ(g.Resets(), 1u);
    g.dialog.QueryEndSession();
    g.dialog.Click(ctl::kResetNow);
    EXPECT_EQ(g.Resets(), 2u);
    EXPECT_EQ(g.Occurrences("Reset the system now!"), 1);
    std::vector<long long> times;
    ASSERT_TRUE(ResetHistory::Parse(ScratchFolder::Read(kResetHistoryFile), times));
    EXPECT_EQ(times.size(), 1u) << "only the rule's reset is counted";
}

TEST(ResetDoor, TheLimitAllowsTheKthResetRefusesTheNextLogsOnceAndLiftsWhenTheWindowSlides) {
    Guarded g("ResetLimit=2;ResetLimitHours=1;metrics=127.0.0.1:9469;");
    g.Pass();
    g.clock.now.minute = 20;  // 09:20:07
    g.Pass();
    EXPECT_EQ(g.Resets(), 2u) << "the K-th reset is allowed";
    g.clock.now.minute = 30;
    g.Pass();
    g.Pass();
    EXPECT_EQ(g.Resets(), 2u) << "the next is refused";
    EXPECT_EQ(g.Occurrences("Reset limit reached: 2 resets in 1 hours. Torvik keeps feeding the board and will not "
                            "reset this PC before 10:05."),
              1)
        << g.Log();
    g.Seconds(1);
    EXPECT_EQ(g.dialog.GetItemText(ctl::kStatusLine), "Reset limit reached");
    EXPECT_NE(g.metrics.published.find("torvik_reset_limit_reached 1\n"), std::string::npos);
    EXPECT_NE(g.metrics.published.find("torvik_resets_in_window 2\n"), std::string::npos);
    const std::size_t feeds = g.board.Count(RecordKind::Feed);
    g.Seconds(30);
    EXPECT_GE(g.board.Count(RecordKind::Feed), feeds + 30) << "it keeps feeding";

    g.clock.now = {2018, 3, 26, 10, 5, 8};  // the first reset has left the window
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
    EXPECT_EQ(historyAtReset, "2018-03-26 09:05:07\r\n");
    Guarded again("", folder.path());  // the file of the first run is kept
    again.Pass();
    EXPECT_EQ(again.Resets(), 1u);
    Guarded third("", folder.path());
    third.Pass();
    EXPECT_EQ(third.Resets(), 0u) << "two resets of earlier runs are in the window";
    EXPECT_EQ(third.Occurrences("Reset limit reached: 2 resets in 24 hours."), 1);
}

TEST(ResetDoor, ADamagedHistoryCountsAsEmptyAndIsRewrittenWhole) {
    const char* damaged[] = {"2018-03-26 09:05:0", "garbage\r\n", "2018-13-26 09:05:07\r\n",
                             "2018-03-26 09:05:07\r\n2018-03-26 09:0"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        ScratchFolder folder;
        ScratchFolder::Write(kResetHistoryFile, text);
        Guarded g("ResetLimit=1;", folder.path());
        g.Pass();
        EXPECT_EQ(g.Resets(), 1u);
        EXPECT_EQ(ScratchFolder::Read(kResetHistoryFile), "2018-03-26 09:05:07\r\n");
    }
}

TEST(ResetDoor, WithoutALimitNothingIsRecordedAndEveryPassMayReset) {
    Guarded g;
    for (int i = 0; i < 5; ++i) g.Pass();
    EXPECT_EQ(g.Resets(), 5u);
    EXPECT_FALSE(ScratchFolder::Exists(kResetHistoryFile));
}

TEST(ResetHistory, KeepsTheLastHundredAndReadsBackWhatItWrote) {
    std::vector<long long> times;
    for (int i = 0; i < 130; ++i) times.push_back(LocalSeconds({2024, 2, 28, 23, 0, 0}) + i * 3600LL);
    std::vector<long long> back;
    ASSERT_TRUE(ResetHistory::Parse(ResetHistory::Text(times), back));
    ASSERT_EQ(back.size(), 100u);
    EXPECT_EQ(back.front(), times[30]);
    EXPECT_EQ(FormatLocalTime(LocalTimeAt(back.front())), "2024-03-01 05:00:00") << "across a leap day";
}

}  // namespace
}  // namespace torvik::testing
