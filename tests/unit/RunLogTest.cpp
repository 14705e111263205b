/*
 * Checks the run log, which stamps each appended line with the fake clock's time and writes it
 * both to the log control on screen and to the RunLog file. The tests cover the empty line that
 * opens each run, Clear emptying only the screen, scrolling, whether the file gets a header, the
 * screen's byte limit and how long messages are cut.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "FakeProcess.h"
#include "Unprivileged.h"
#include "storage/RunLog.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

// 26 bytes long, a length the size tests below depend on.
const std::string kStamp = "[ 2018-03-26 09:05:07 ] : ";  // the fake clock's time

struct Logging : FakeProcess {
    std::string Screen() { return dialog.GetItemText(ctl::kLog); }
    std::string File() { return ScratchFolder::Read(kRunLogFile); }
};

TEST(RunLog, FirstLineOfTheRunHasAnEmptyLineBeforeItOnScreenAndInTheFile) {
    Logging l;
    l.Start();  // makes RunLog.txt with its header and logs the run's first lines
    // The percent signs show that the message is written as it stands and never read as a format
    // string.
    l.window.AppendLog("100% sure %s %d");
    // Only the run's first line gets the leading CR LF.
    const std::string lines = "\r\n" + kStamp + "Start...\r\n" + kStamp + "VideoCard Number:1\r\n" + kStamp +
                              "100% sure %s %d\r\n";
    EXPECT_EQ(l.Screen(), lines);
    EXPECT_EQ(l.File(), "Great RunLog File!\r\n" + lines);

    ASSERT_TRUE(l.dialog.Click(ctl::kClearLog));
    EXPECT_EQ(l.Screen(), "");
    l.window.AppendLog("after clear");
    EXPECT_EQ(l.Screen(), kStamp + "after clear\r\n") << "no empty line after Clear";
    EXPECT_EQ(l.File(), "Great RunLog File!\r\n" + lines + kStamp + "after clear\r\n") << "Clear keeps the file";
}

TEST(RunLog, EveryLineScrollsTheScreenToItsNewestLine) {
    Logging l;
    l.Start();
    for (int i = 0; i < 40; ++i) {
        l.window.AppendLog("line " + std::to_string(i));
        ASSERT_TRUE(l.dialog.control(ctl::kLog).scrolledToEnd) << "after line " << i;
    }
    EXPECT_EQ(l.Screen().substr(l.Screen().size() - 9), "line 39\r\n");
}

TEST(RunLog, ExistingFileIsAppendedToAndAMissingOneIsMadeWithoutHeaderByTheFirstLine) {
    Logging existing;
    ScratchFolder::Write(kRunLogFile, "old run\r\n");
    // An existing file is kept as it is and gets no header.
    RunLog::EnsureRunLog();
    existing.window.AppendLog("Start...");
    EXPECT_EQ(existing.File(), "old run\r\n\r\n" + kStamp + "Start...\r\n");

    Logging missing;
    missing.window.AppendLog("Start...");
    // The first line still brings its empty line before it, even in a file that had no header.
    EXPECT_EQ(missing.File(), "\r\n" + kStamp + "Start...\r\n");
}

// Existence is a question of the file being there, not of this program being able
// to read it: a log it may only append to gets no second header.
TEST(RunLog, ALogThatCannotBeReadStillCountsAsExisting) {
    ScratchFolder folder;
    ScratchFolder::Write(kRunLogFile, "Great RunLog File!\r\nold run\r\n");
    // Mode 0222 makes the file write-only, so the unprivileged run below can append to it but
    // cannot read it.
    chmod(kRunLogFile, 0222);
    OpenFolderToNobody({kRunLogFile});
    const std::string done = RunUnprivileged([&] {
        FakeProcess p(folder.path());
        p.Start();
        return std::string("started");
    });
    // Restored so that the test can read the file back.
    chmod(kRunLogFile, 0644);
    EXPECT_EQ(done, "started");
    EXPECT_EQ(ScratchFolder::Read(kRunLogFile), "Great RunLog File!\r\nold run\r\n\r\n" + kStamp + "Start...\r\n" + kStamp +
                                                  "VideoCard Number:1\r\n");
}

TEST(RunLog, ScreenKeepsExactly10240BytesAndEmptiesPastThem) {
    // Lines of 100 bytes: 26 of stamp, 72 of message, CR LF.
    const std::string message(72, 'x');
    // With extra 0 the screen ends exactly at the limit; with extra 1 the last line crosses it by
    // one byte.
    for (std::size_t extra : {0u, 1u}) {
        Logging l;
        l.window.AppendLog("first");  // 26 + 2 + 5 + 2 = 35 bytes
        std::string chinese = "中文";  // four bytes
        const std::size_t target = kLogScreenLimit + extra;
        while (l.Log().size() + 100 <= target - 30) l.window.AppendLog(message);
        // 28 is the stamp's 26 bytes plus the closing CR LF. The last message is room bytes long,
        // room % 4 ASCII bytes and then whole four-byte pairs, so the screen lands exactly on the
        // target.
        const std::size_t room = target - l.Log().size() - 28;
        std::string last(room % 4, 'y');
        for (std::size_t i = 0; i < room / 4; ++i) last += chinese;
        l.window.AppendLog(last);
        if (extra == 0) {
            EXPECT_EQ(l.Screen().size(), kLogScreenLimit);
        } else {
            EXPECT_EQ(l.Screen(), "") << "the line that crossed the limit is only in the file";
            EXPECT_NE(l.File().find(last + "\r\n"), std::string::npos);
        }
    }
}

TEST(RunLog, LongMessagesAreCutAtACharacterBoundary) {
    const LocalTime t{2018, 3, 26, 9, 5, 7};
    // 26 + 483 + 2 = 511, so 483 bytes is the most a message may have; the 600-byte one is cut to
    // that.
    EXPECT_EQ(FormatLogLine(t, std::string(483, 'a'), false).size(), 511u);
    EXPECT_EQ(FormatLogLine(t, std::string(600, 'a'), false).size(), 511u);
    // With true the line is two bytes longer for the same message, so 481 bytes fill it and 482
    // lose one byte.
    EXPECT_EQ(FormatLogLine(t, std::string(481, 'a'), true).size(), 511u);
    EXPECT_EQ(FormatLogLine(t, std::string(482, 'a'), true).size(), 511u);
    // Two ASCII bytes then Chinese: 483 bytes of room end in the middle of a character.
    std::string mixed = "ab";
    for (int i = 0; i < 300; ++i) mixed += "中";
    const std::string line = FormatLogLine(t, mixed, false);
    // 483 - 2 = 481 bytes of room hold 240 two-byte characters and half of another; the half is
    // dropped, which gives 26 + 482 + 2 = 510.
    EXPECT_EQ(line.size(), 510u);
    EXPECT_EQ(line.substr(line.size() - 4), "中\r\n");
}

}  // namespace
}  // namespace torvik::testing
