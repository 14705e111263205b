// What counts as reaching the board: a feed is counted, and a reset command counted,
// only when the bytes reached a linked board; while none is linked, the ports the
// search opens hear nothing but its probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "storage/ConfigFile.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::BoardMode;
using boardsim::BoardOptions;
using boardsim::RecordKind;
using Bytes = std::vector<std::uint8_t>;

struct Supervised : FakeProcess {
    explicit Supervised(const std::string& config = "timeout=180;language=0;") {
        ScratchFolder::Write(kConfigFile, config);
        Start();
    }
    bool Logged(const std::string& line) { return Log().find("] : " + line + "\r\n") != std::string::npos; }
    std::uint64_t ResetsCounted() {
        const auto& r = state().counters.resetCommands;
        return std::accumulate(std::begin(r), std::end(r), std::uint64_t{0});
    }
    std::size_t Occurrences(const std::string& part) {
        const std::string log = Log();
        std::size_t count = 0;
        for (std::size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++count;
        return count;
    }
    static bool OnlyProbes(const Bytes& written) {
        return std::all_of(written.begin(), written.end(), [](std::uint8_t b) { return b == 0x80; });
    }
};

// Windows completes a serial write that reaches its time-out successfully with
// fewer bytes: a board that stops taking bytes must not stay "linked" and fed.
TEST(ReachingTheBoard, ASerialFeedThatTimesOutIsNoFeedAndLosesTheBoard) {
    Supervised p;
    FakeBoard board(p.clock);
    board.OnSerial(p.serial.Port("COM3"));
    p.Seconds(2);  // linked, then fed once
    ASSERT_TRUE(p.link().connected);
    ASSERT_EQ(p.state().counters.feedsSent, 1u);
    const long long fedAt = p.state().counters.lastFeedMs;

    p.serial.Port("COM3").blockWrites = true;  // the board stops taking bytes
    p.Seconds(3);
    EXPECT_FALSE(p.link().connected);
    EXPECT_EQ(p.state().counters.feedsSent, 1u) << "no byte reached the board";
    EXPECT_EQ(p.state().counters.lastFeedMs, fedAt);
    EXPECT_TRUE(p.Logged("WatchDog link lost! (COM3)")) << p.Log();
    EXPECT_EQ(p.dialog.GetItemText(ctl::kStatusLine), "WatchDog error!");
    EXPECT_TRUE(p.serial.OpenPorts().empty()) << "the searches that followed found no board and kept no port";

    p.serial.Port("COM3").blockWrites = false;
    p.Seconds(2);
    EXPECT_TRUE(p.link().connected);
    EXPECT_EQ(p.state().counters.feedsSent, 2u);
    EXPECT_TRUE(p.Logged("WatchDog linked again (COM3)")) << p.Log();
}

// No board anywhere, a silent device on the last port the system lists: the
// failing rules and the buttons still log, but no byte other than the search's
// probe reaches that device, and no reset is counted.
TEST(ReachingTheBoard, WithoutABoardTheLastListedPortHearsOnlyTheProbe) {
    Supervised p("timeout=180;AppName=Miner;language=0;");
    p.serial.Port("COM2");  // silent
    p.serial.Port("COM9");  // silent, listed last
    for (int pass = 0; pass < 2; ++pass) {
        p.Seconds(20);  // a health pass: "Miner" is not running
        p.SettleWorkers();
    }
    p.dialog.Click(ctl::kResetNow);
    p.dialog.Click(ctl::kDisableWatchdog);
    p.Seconds(2);

    EXPECT_TRUE(p.Logged("Reboot the system!")) << p.Log();
    EXPECT_TRUE(p.Logged("Reset the system now!"));
    for (const char* name : {"COM2", "COM9"}) {
        const Bytes& written = p.serial.Port(name).written;
        EXPECT_FALSE(written.empty()) << name << " was probed";
        EXPECT_TRUE(Supervised::OnlyProbes(written)) << name;
    }
    EXPECT_TRUE(p.serial.OpenPorts().empty());
    EXPECT_EQ(p.ResetsCounted(), 0u) << "no command reached a board";
}

// A port the search is waiting on is not yet the board's, even when the board
// answers on it: "Reset now" pressed meanwhile reaches nobody. Once linked, it
// reaches the board and is counted.
TEST(ReachingTheBoard, ResetNowDuringASearchReachesNoPortAndIsCountedOnlyOnceLinked) {
    Supervised p;
    p.dialog.passTime = nullptr;  // the test moves the search along itself
    p.serial.Port("COM1");        // silent
    FakeBoard board(p.clock);
    board.OnSerial(p.serial.Port("COM2"));
    p.dialog.Click(ctl::kFind);
    ASSERT_TRUE(p.window.SearchUnderWay());
    p.dialog.Click(ctl::kResetNow);  // while the probe waits on COM1
    EXPECT_EQ(p.serial.Port("COM1").written, Bytes{0x80});

    p.clock.ms += 100;
    p.dialog.Timer(kSearchTimerId);  // COM1 silent: COM2 is probed and answers
    p.clock.ms += 100;
    p.dialog.Timer(kSearchTimerId);
    ASSERT_TRUE(p.window.SearchUnderWay());
    p.dialog.Click(ctl::kResetNow);  // the board answered, its link is not made yet
    EXPECT_EQ(board.Count(RecordKind::ResetNow), 0u);
    EXPECT_EQ(p.ResetsCounted(), 0u);

    for (int step = 0; step < 2; ++step) {
        p.clock.ms += 100;
        p.dialog.Timer(kSearchTimerId);
    }
    ASSERT_TRUE(p.link().connected);
    p.dialog.Click(ctl::kResetNow);
    EXPECT_EQ(board.Count(RecordKind::ResetNow), 1u);
    EXPECT_EQ(p.state().counters.resetCommands[static_cast<int>(ResetCause::ResetNow)], 1u);
    EXPECT_EQ(p.Occurrences("Reset the system now!"), 3u) << "every press is logged";
}

}  // namespace
}  // namespace torvik::testing
