// The end of the Windows session, and the scheduled restart: the board gets its
// longest timeout before Windows can end the program, and keeps it until the
// session is over or the end is called off.
#include <gtest/gtest.h>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;

// A program feeding a HID board with the 180 s timeout.
struct Feeding : FakeProcess {
    FakeBoard board{clock};
    explicit Feeding(int restartDays = 0) {
        board.OnHid(hid.Board());
        Start();
        state().settings.language = kEnglish;
        state().settings.timeoutSeconds = 180;
        state().settings.restartDays = restartDays;
        dialog.Click(ctl::kFind);
    }
    // The command bytes of every feed, in order (a HID report carries its command in byte 1).
    std::vector<int> Feeds() const {
        std::vector<int> feeds;
        for (const boardsim::BoardRecord& r : board.model.records())
            if (r.kind == RecordKind::Feed) feeds.push_back(r.bytes.at(1));
        return feeds;
    }
    int LastFeed() const { return Feeds().empty() ? 0 : Feeds().back(); }
};

TEST(SessionEnd, TheQuestionFeedsTheLongestTimeoutAtOnceAndItIsKeptUntilCalledOff) {
    Feeding f;
    f.dialog.TypeText(ctl::kProgramEdit, "Miner");  // watched, and gone with the session
    f.Seconds(2);
    ASSERT_EQ(f.Feeds(), (std::vector<int>{18, 18}));

    const DialogReply reply = f.dialog.QueryEndSession();
    EXPECT_TRUE(reply.handled);
    EXPECT_EQ(reply.result, 1) << "the session may end";
    EXPECT_EQ(f.Feeds(), (std::vector<int>{18, 18, 127})) << "before Windows can end the program";

    f.dialog.EndSession(true);
    f.Seconds(25);  // through a health-check pass
    for (int feed : f.Feeds()) EXPECT_TRUE(feed == 18 || feed == 127);
    EXPECT_EQ(f.LastFeed(), 127) << "every feed while the session ends";
    EXPECT_EQ(f.board.Count(RecordKind::ResetNow), 0u) << "no rule resets a PC that is restarting";
    EXPECT_EQ(f.board.Count(RecordKind::ResetPc), 0u);

    f.dialog.EndSession(false);  // another program said no
    f.Seconds(1);
    EXPECT_EQ(f.LastFeed(), 18);
    f.Seconds(20);
    f.SettleWorkers();  // the pass's titles are read on a worker
    EXPECT_GE(f.board.Count(RecordKind::ResetNow), 1u) << "the rules watch again";
}

// Restart Manager asks a program to close (WM_QUERYENDSESSION with
// ENDSESSION_CLOSEAPP) and may give up; a restart may be taken and then called
// off without a WM_ENDSESSION(FALSE). A program still running 10 minutes after
// the hold began takes the session as going on.
TEST(SessionEnd, AHoldTheProgramOutlivesForTenMinutesEndsByItselfWithOneLine) {
    const struct {
        const char* name;
        bool endFollows;  // WM_ENDSESSION(TRUE) after the query
    } cases[] = {
        {"a close query (ENDSESSION_CLOSEAPP) that nothing follows", false},
        {"an end that the program outlives", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Feeding f;
        f.dialog.TypeText(ctl::kProgramEdit, "Miner");  // not running: the rule would reset
        f.Seconds(1);
        f.dialog.QueryEndSession();
        if (c.endFollows) f.dialog.EndSession(true);
        f.Seconds(300);
        f.dialog.QueryEndSession();  // asked again later: the hold keeps its start
        f.Seconds(299);
        f.SettleWorkers();
        EXPECT_EQ(f.LastFeed(), 127);
        EXPECT_TRUE(f.window.supervisor().SessionEnding());
        EXPECT_EQ(f.board.Count(RecordKind::ResetNow), 0u);

        f.Seconds(1);
        EXPECT_FALSE(f.window.supervisor().SessionEnding());
        EXPECT_EQ(f.LastFeed(), 18) << "the feed of that step carries the setting again";
        const std::string log = f.Log();
        const std::string line = "] : The session did not end; supervision goes on.\r\n";
        EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_EQ(log.find(line), log.rfind(line)) << "one line";
        f.Seconds(20);
        f.SettleWorkers();
        f.Seconds(1);
        EXPECT_GE(f.board.Count(RecordKind::ResetNow), 1u) << "the rules watch again";
    }
}

TEST(SessionEnd, AnEndWithoutTheQuestionHoldsTheBoardToo) {
    Feeding f;
    f.Seconds(1);
    f.dialog.EndSession(true);
    EXPECT_EQ(f.LastFeed(), 127);
    EXPECT_TRUE(f.window.supervisor().SessionEnding());
}

TEST(SessionEnd, ScheduledRestartHoldsTheBoardBeforeItsRequestAndReleasesItWhenRefused) {
    for (bool refused : {false, true}) {
        Feeding f(1);
        f.Seconds(1);
        f.state().tick.uptimeSeconds = 86395;
        f.shutdown.refuseReboot = refused;
        int feedAtRequest = -1;
        f.shutdown.onReboot = [&] { feedAtRequest = f.LastFeed(); };
        int feedInsideBox = -1;
        f.shutdown.whileBoxOpen = [&] {
            f.Seconds(1);
            feedInsideBox = f.LastFeed();
        };
        f.Tick();
        EXPECT_EQ(feedAtRequest, 127) << "refused=" << refused;
        if (refused) {
            EXPECT_EQ(f.shutdown.boxes, std::vector<std::string>{"Rebbot Error!"});
            EXPECT_EQ(feedInsideBox, 18) << "a restart that will not come leaves the configured timeout";
        } else {
            EXPECT_TRUE(f.shutdown.boxes.empty());
            f.Seconds(1);
            EXPECT_EQ(f.LastFeed(), 127);
        }
    }
}

}  // namespace
}  // namespace torvik::testing
