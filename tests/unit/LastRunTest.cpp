/*
 * Checks how the previous run's ending is read from the run log and turned into the "Last run"
 * message. Each case joins a closed earlier run, the start of the run under test and that run's
 * tail. ReadLastRun takes the text plus a flag saying whether it begins at the file's start,
 * LastRunMessage renders the result in a language, and ReadFileTail supplies only the last bytes
 * of a long file. Cases cover each reset reason, a run that stopped without closing, empty input,
 * tails cut inside a character or a stamp, and Chinese output.
 */
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "storage/LastRun.h"

namespace torvik::testing {
namespace {

// Builds one stamped log line on a fixed day, ending in CRLF; with first set an extra CRLF goes
// before the stamp, giving the break that precedes each Start... line here.
std::string Line(const char* time, const std::string& message, bool first = false) {
    return std::string(first ? "\r\n" : "") + "[ 2026-12-01 " + time + " ] : " + message + "\r\n";
}

// An earlier run that closed normally, so every case below is about the run after it.
const std::string kEarlierRun = "Great RunLog File!\r\n" + Line("08:00:00", "Start...", true) +
                                Line("08:00:00", "VideoCard Number:1") + Line("08:30:00", kClosedLine);
// The run under test opens with its start, adapter count and link lines; its last stamp, 09:00:01,
// is what ResetOfAnEarlierRunDoesNotCount expects when nothing follows.
const std::string kStart = Line("09:00:00", "Start...", true) + Line("09:00:00", "VideoCard Number:1") +
                           Line("09:00:01", "WatchDog linked! Ver:3.0384");

// The name becomes the gtest case name, so it must stay a plain identifier; an empty english
// string means no message at all.
struct TailCase {
    const char* name;
    std::string log;
    const char* english;
};

// Index 0 (closed) and index 4 (website) are reused by ChineseLinesFollowTheLanguage, so keep
// their order. The reason comes from the line before the last reset line: a "not running" line
// gives the program, none gives adapters, and "VideoCards Nquantity error!" between two reset
// lines gives the monitoring variant. Lines after the reset do not undo it, and a reset written
// before kStart belongs to the earlier run.
const TailCase kTails[] = {
    {"ClosedNormally", kEarlierRun + kStart + Line("10:00:00", kClosedLine),
     "Last run: closed normally at 2026-12-01 10:00:00."},
    {"ProgramMissing",
     kEarlierRun + kStart + Line("09:00:19", "\"Miner\" is not running!") + Line("09:00:19", "Reboot the system!"),
     "Last run: restart requested at 2026-12-01 09:00:19: the watched program was not running. "
     "\"Miner\" is not running!"},
    {"AdapterCount", kEarlierRun + kStart + Line("09:00:19", "Reboot the system!"),
     "Last run: restart requested at 2026-12-01 09:00:19: the number of display adapters changed."},
    {"AdapterMonitoring",
     kEarlierRun + kStart + Line("09:00:19", "Reboot the system!") + Line("09:00:19", "VideoCards Nquantity error!") +
         Line("09:00:19", "Reboot the system!"),
     "Last run: restart requested at 2026-12-01 09:00:19: the number of display adapters changed (video "
     "card monitoring)."},
    {"Website",
     kEarlierRun + kStart + Line("09:00:39", "Internet checked error!") + Line("09:00:39", "Reboot the system!"),
     "Last run: restart requested at 2026-12-01 09:00:39: the website could not be reached."},
    {"ResetNowThenMoreLines",
     kEarlierRun + kStart + Line("09:05:00", "Reset the system now!") + Line("09:05:01", "Running!"),
     "Last run: restart requested at 2026-12-01 09:05:00: Reset now was pressed."},
    {"ScheduledRestart",
     kEarlierRun + kStart + Line("09:10:00", "System timing reboot!") + Line("09:10:00", "System timing reboot!"),
     "Last run: restart requested at 2026-12-01 09:10:00: the scheduled restart came due."},
    {"StoppedWithoutClosing",
     kEarlierRun + kStart + Line("09:20:00", "GetVideoCardList...\r\n1 : Wine Adapter\r\n") +
         Line("09:21:00", "Running!"),
     "Last run: stopped without closing after its last line at 2026-12-01 09:21:00 (a hang, a power cut or the "
     "board's timeout)."},
    {"ResetOfAnEarlierRunDoesNotCount",
     "Great RunLog File!\r\n" + Line("08:00:00", "Start...", true) + Line("08:00:05", "Reboot the system!") + kStart,
     "Last run: stopped without closing after its last line at 2026-12-01 09:00:01 (a hang, a power cut or the "
     "board's timeout)."},
    {"EmptyLog", "", ""},
    {"HeaderOnly", "Great RunLog File!\r\n", ""},
};

class LastRunTail : public ::testing::TestWithParam<TailCase> {};

// true tells ReadLastRun the text starts at the file's beginning, so its first line is whole.
TEST_P(LastRunTail, NamesHowThePreviousRunEnded) {
    const TailCase& c = GetParam();
    EXPECT_EQ(LastRunMessage(ReadLastRun(c.log, true), kEnglish), c.english);
}

// The generator names each instance after its case, so a failure reads as
// Tails/LastRunTail.NamesHowThePreviousRunEnded/Website.
INSTANTIATE_TEST_SUITE_P(Tails, LastRunTail, ::testing::ValuesIn(kTails),
                         [](const ::testing::TestParamInfo<TailCase>& info) { return info.param.name; });

TEST(LastRun, ChineseLinesFollowTheLanguage) {
    // Only the wording and punctuation change with kChinese; the timestamp is copied as it is.
    EXPECT_EQ(LastRunMessage(ReadLastRun(kTails[0].log, true), kChinese), "上次运行：2026-12-01 10:00:00 正常关闭。");
    EXPECT_EQ(LastRunMessage(ReadLastRun(kTails[4].log, true), kChinese),
              "上次运行：2026-12-01 09:00:39 请求重启，原因：网址无法访问。");
}

TEST(LastRun, ATailCutInsideAChineseCharacterSkipsThePartialLine) {
    const std::string log = kEarlierRun + Line("09:00:00", "Start...", true) + Line("09:00:00", "系统显卡数量：1") +
                            Line("09:00:19", "\"矿机\" is not running!") + Line("09:00:19", "Reboot the system!");
    // Cut one byte into the Chinese title: the tail starts with half a character.
    const std::size_t cut = log.find("矿机") + 1;
    // false tells ReadLastRun its text may start mid-line, so the half title line is dropped; the
    // reset line still counts, and with no reason line before it the reason falls back to
    // adapters.
    const LastRun run = ReadLastRun(log.substr(cut), false);
    EXPECT_EQ(run.ending, LastRunEnding::ResetRequested);
    EXPECT_EQ(run.reason, ResetCause::Adapters) << "the cut reason line is not taken for a whole one";
    // Cut inside the stamp of the last line: that line is lost, the one before still counts.
    const std::size_t inStamp = log.rfind("[ 2026") + 3;
    // The cut lands three bytes into the stamp of the last line, so the tail holds only that
    // broken line; once it is dropped nothing is left and the ending is None.
    EXPECT_EQ(ReadLastRun(log.substr(inStamp), false).ending, LastRunEnding::None);
    // Read whole, the reason line survives, and its non-ASCII title stays in the detail byte for
    // byte.
    const LastRun whole = ReadLastRun(log, true);
    EXPECT_EQ(whole.reason, ResetCause::Program);
    EXPECT_EQ(whole.detail, "\"矿机\" is not running!");
}

TEST(LastRun, ReadsOnlyTheTailOfALongLog) {
    ScratchFolder folder;
    std::string log = kEarlierRun;
    while (log.size() < 3 * kLastRunTailBytes) log += Line("08:40:00", "Running!");
    log += kStart + Line("10:00:00", kClosedLine);
    ScratchFolder::Write("RunLog.txt", log);
    bool fromStart = true;
    // The file is longer than the limit, so exactly kLastRunTailBytes come back and fromStart is
    // cleared.
    const std::string tail = ReadFileTail("RunLog.txt", kLastRunTailBytes, fromStart);
    EXPECT_FALSE(fromStart);
    EXPECT_EQ(tail.size(), kLastRunTailBytes);
    // The closing line sits at the very end, so it lies inside the tail even though the tail
    // begins mid-file.
    EXPECT_EQ(ReadLastRun(tail, fromStart).ending, LastRunEnding::Closed);
    // A missing file gives an empty string and sets fromStart back to true.
    EXPECT_EQ(ReadFileTail("missing.txt", kLastRunTailBytes, fromStart), "");
    EXPECT_TRUE(fromStart);
}

}  // namespace
}  // namespace torvik::testing
