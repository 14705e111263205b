// The door on its own: what each cause comes to in each situation (sent, held by
// the session's end, the pause or the limit, no board, a send that fails), and the
// lines, the record and the count each outcome leaves.
#include <gtest/gtest.h>

#include <sstream>

#include "FakeBoard.h"
#include "FakeClock.h"
#include "FakeDialog.h"
#include "FakeHidDevices.h"
#include "ScratchFolder.h"
#include "storage/RunLog.h"
#include "supervision/ResetDoor.h"
#include "supervision/WatchTexts.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;
using O = ResetOutcome;

// The situations each cause is tried in. kSituations counts them and sizes every row's outcome
// array, so their order must match that array's columns and the situationNames list.
enum Situation { Linked, SessionEnds, Paused, LimitReached, NoBoardLinked, SendFails, kSituations };

// A door before a HID board, with nothing else around it.
struct Door {
    // Members are constructed in declaration order, and several are built from members above them:
    // channel from hid and link, boardLink from link and channel, log from dialog and clock, door
    // from boardLink, link, log, clock, counters and settings. Those inputs must stay declared
    // first.
    ScratchFolder folder;
    FakeClock clock;
    FakeDialog dialog;
    FakeHidDevices hid;
    LinkState link;
    HidChannel channel{hid, link};
    BoardLink boardLink{link, channel};
    RunLog log{dialog, clock};
    OperatorCounters counters;
    Settings settings;
    MaintenancePause pause;
    FakeBoard board{clock};
    ResetDoor door{boardLink, link, log, clock, counters, settings};

    // The fake board is wired to the HID interface in every situation. Only NoBoardLinked leaves
    // connected and overHid false, so the door sees no board even though one would answer.
    explicit Door(Situation s) {
        FakeHidInterface& boardHid = hid.Board();
        board.OnHid(boardHid);
        link.connected = link.overHid = s != NoBoardLinked;
        settings.language = kEnglish;
        // A limit of one plus one record already in the file fills the window, so the next rule
        // reset is held. The record is five minutes older than the time the expected records below
        // are stamped with.
        if (s == LimitReached) {
            settings.resetLimit = 1;
            ScratchFolder::Write(kResetHistoryFile, "2018-03-26T01:00:00Z\tprogram\tMiner\r\n");
        }
        // LoadHistory reads the file at this point, so the limit case has to write its record
        // before it. The remaining situations are set up only after loading.
        door.FollowPause(&pause);
        door.LoadHistory();
        if (s == SessionEnds) door.HoldForSessionEnd(true);
        if (s == Paused) pause.Start(clock.ms, clock.utc, 600);
        if (s == SendFails) boardHid.failWrite = true;
    }
    // The messages logged, without their stamps.
    std::vector<std::string> Lines() const {
        // Splits the log buffer into lines and drops a trailing CR. It keeps the text after " ] :
        // ", whose length is the 5 skipped. Lines without that separator are left out.
        std::vector<std::string> lines;
        std::istringstream in(log.buffer());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::size_t at = line.find(" ] : ");
            if (at != std::string::npos) lines.push_back(line.substr(at + 5));
        }
        return lines;
    }
};

// Crosses every board-reaching cause with every situation. Each pair gets a fresh Door, so the
// log, counters, board records and history start from the same state.
TEST(ResetDoorOutcome, EachCauseInEachSituationGivesItsOutcomeLinesRecordAndCount) {
    const struct {
        ResetCause cause;
        const char* reason;  // the verdict's reason line
        const char* resetLine;
        const char* key;
        // One expected outcome per situation. Reset now is sent despite the session end, the pause
        // and the limit. A script is sent despite the pause.
        O outcome[kSituations];  // Linked, SessionEnds, Paused, LimitReached, NoBoardLinked, SendFails
    } rows[] = {
        {ResetCause::Program, "\"Miner\" is not running!", "Reboot the system!", "program",
         {O::Sent, O::HeldForSessionEnd, O::HeldByPause, O::HeldByLimit, O::NoBoard, O::SendFailed}},
        {ResetCause::Adapters, "", "Reboot the system!", "adapters",
         {O::Sent, O::HeldForSessionEnd, O::HeldByPause, O::HeldByLimit, O::NoBoard, O::SendFailed}},
        {ResetCause::AdaptersMonitored, "VideoCards Nquantity error!", "Reboot the system!", "adapters",
         {O::Sent, O::HeldForSessionEnd, O::HeldByPause, O::HeldByLimit, O::NoBoard, O::SendFailed}},
        {ResetCause::Website, "Internet checked error!", "Reboot the system!", "website",
         {O::Sent, O::HeldForSessionEnd, O::HeldByPause, O::HeldByLimit, O::NoBoard, O::SendFailed}},
        {ResetCause::ResetNow, "", "Reset the system now!", "reset-now",
         {O::Sent, O::Sent, O::Sent, O::Sent, O::NoBoard, O::SendFailed}},
        {ResetCause::Hung, "Miner is not responding!", "Reboot the system!", "hung",
         {O::Sent, O::HeldForSessionEnd, O::HeldByPause, O::HeldByLimit, O::NoBoard, O::SendFailed}},
        {ResetCause::File, "C:\\beat.txt has not changed for 300 seconds!", "Reboot the system!", "file",
         {O::Sent, O::HeldForSessionEnd, O::HeldByPause, O::HeldByLimit, O::NoBoard, O::SendFailed}},
        {ResetCause::Command, "Reset requested: GPU lost", "Reboot the system!", "script",
         {O::Sent, O::HeldForSessionEnd, O::Sent, O::HeldByLimit, O::NoBoard, O::SendFailed}},
        {ResetCause::Miner, "Hashrate 12.3 MH/s below 90 MH/s for 10 minutes!", "Reboot the system!", "miner",
         {O::Sent, O::HeldForSessionEnd, O::HeldByPause, O::HeldByLimit, O::NoBoard, O::SendFailed}},
    };
    // Adding a cause to kBoardResetCauseCount without a row here fails to compile.
    static_assert(sizeof rows / sizeof rows[0] == kBoardResetCauseCount, "every cause that reaches the board");
    const char* const situationNames[] = {"linked", "session ends", "paused", "limit reached", "no board", "send fails"};
    for (const auto& row : rows)
        for (int s = 0; s < kSituations; ++s) {
            SCOPED_TRACE(std::string(row.key) + ", " + situationNames[s]);
            Door d(static_cast<Situation>(s));
            // The request carries the cause, the reason line and the program name, which is the
            // detail in the expected history record.
            const O outcome = d.door.RequestReset({row.cause, row.reason, "Miner"});
            EXPECT_EQ(outcome, row.outcome[s]);

            // A script is answered before anything is logged when no board could take its
            // reset or the session ends; every other request logs its reason first.
            const bool script = row.cause == ResetCause::Command;
            std::vector<std::string> lines;
            // Example: Program while Paused is HeldByPause, so only the reason is expected. A
            // script with NoBoardLinked gives NoBoard, but both exclusions apply, so nothing at
            // all is expected. Adapters and Reset now have an empty reason and expect only their
            // reset line when they go on.
            if (*row.reason && !(script && (s == NoBoardLinked || s == SessionEnds))) lines.push_back(row.reason);
            const bool wentOn = outcome == O::Sent || outcome == O::SendFailed || outcome == O::NoBoard;
            if (wentOn && !(script && s == NoBoardLinked)) lines.push_back(row.resetLine);
            std::vector<std::string> logged = d.Lines();
            // A limit hold adds exactly one line after the others, starting "Reset limit reached:
            // ". rfind at position 0 tests it as a prefix. It is then removed so the rest compares
            // against the built list.
            if (outcome == O::HeldByLimit) {
                ASSERT_FALSE(logged.empty());
                EXPECT_EQ(logged.back().rfind("Reset limit reached: ", 0), 0u) << logged.back();
                logged.pop_back();
            }
            EXPECT_EQ(logged, lines);

            // Recorded before the byte whenever a board was linked to take it.
            std::string history = ScratchFolder::Read(kResetHistoryFile);
            // The limit situation's file already held the earlier record, so everything up to its
            // first newline is cut before comparing.
            if (s == LimitReached) history = history.substr(history.find('\n') + 1);
            // A failed send is still recorded, because a board was linked to take it. NoBoard and
            // every hold leave the file empty.
            const bool recorded = outcome == O::Sent || outcome == O::SendFailed;
            EXPECT_EQ(history, recorded ? "2018-03-26T01:05:07Z\t" + std::string(row.key) + "\tMiner\r\n" : "");

            const bool sent = outcome == O::Sent;
            // The per-cause count and the board's ResetNow record move only on Sent. SendFailed
            // leaves a history record but no count.
            EXPECT_EQ(d.counters.resetCommands[static_cast<int>(row.cause)], sent ? 1u : 0u);
            EXPECT_EQ(d.board.Count(RecordKind::ResetNow), sent ? 1u : 0u);
        }
}

// The first request is held. Raising the limit to two lets the next one through, and its lifted
// line must come before that request's reason, not between the reason and the reset line.
TEST(ResetDoorOutcome, TheLimitLiftedLineNeverComesBetweenTheReasonAndTheResetLine) {
    Door d(LimitReached);
    ASSERT_EQ(d.door.RequestReset({ResetCause::Program, "\"Miner\" is not running!", "Miner"}), O::HeldByLimit);
    d.settings.resetLimit = 2;  // one more is allowed now: the next request says the limit is lifted
    ASSERT_EQ(d.door.RequestReset({ResetCause::Program, "\"Miner\" is not running!", "Miner"}), O::Sent);
    const std::vector<std::string> lines = d.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], LimitLiftedLine(kEnglish));
    EXPECT_EQ(lines[lines.size() - 2], "\"Miner\" is not running!");
    EXPECT_EQ(lines.back(), "Reboot the system!");
}

// Asking for the hold again one second short of kLongestSessionHoldMs keeps the original start, so
// the hold ends exactly when that span has passed since the first call. After that the door no
// longer reports a session ending and a rule reset is sent.
TEST(ResetDoorOutcome, TheSessionHoldEndsOnlyOnceTheProgramHasOutlivedItForTenMinutes) {
    Door d(Linked);
    d.door.HoldForSessionEnd(true);
    d.clock.ms += kLongestSessionHoldMs - 1000;
    d.door.HoldForSessionEnd(true);  // asked again: keeps its start
    EXPECT_FALSE(d.door.EndHoldTheSessionOutlived());
    d.clock.ms += 1000;
    EXPECT_TRUE(d.door.EndHoldTheSessionOutlived());
    EXPECT_FALSE(d.door.SessionEnding());
    EXPECT_EQ(d.door.RequestReset({ResetCause::Program, "", "Miner"}), O::Sent);
}

}  // namespace
}  // namespace torvik::testing
