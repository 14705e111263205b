// The frozen-window and watched-file rules: their clocks across passes, their log
// lines in both languages, and the new keys of config.inf.
#include <gtest/gtest.h>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "LinkedProcess.h"
#include "storage/ConfigFile.h"
#include "storage/LastRun.h"
#include "supervision/Metrics.h"
#include "supervision/WatchTexts.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;

using Rules = LinkedProcess;

TEST(HungWindow, CountsAsGoneOnlyAfterBeingHungAtEveryPassForTheConfiguredTime) {
    const struct {
        const char* name;
        std::vector<bool> hungAtPass;  // passes 20 s apart
        std::size_t resets;
    } cases[] = {
        {"answers throughout", {false, false, false, false}, 0},
        {"hung 20 s: not yet", {true, true}, 0},
        {"hung from the first pass that saw it: 30 s reached at the third", {true, true, true}, 1},
        {"answers again: the clock starts afresh", {true, true, false, true, true}, 0},
        {"hung across passes after answering", {true, false, true, true, true}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rules r("AppName=Miner;AppHungSeconds=30;language=0;");
        r.windows.Add("Miner");
        for (bool hung : c.hungAtPass) {
            r.windows.windows[0].hung = hung;
            r.PassAfter(20);
        }
        EXPECT_EQ(r.Resets(), c.resets);
        const bool logged = r.Log().find("Miner is not responding!\r\n") != std::string::npos;
        EXPECT_EQ(logged, c.resets > 0);
        EXPECT_EQ(r.Log().find("is not running!"), std::string::npos);
    }
}

TEST(HungWindow, OffByDefaultAndAWindowOfTheSameTitleThatAnswersKeepsTheProgramRunning) {
    Rules off("AppName=Miner;");
    off.windows.windows = {{"Miner"}};
    off.windows.windows[0].hung = true;
    for (int i = 0; i < 10; ++i) off.PassAfter(20);
    EXPECT_EQ(off.Resets(), 0u);

    Rules two("AppName=Miner;AppHungSeconds=30;");
    two.windows.windows = {{"Miner"}, {"Miner"}};
    two.windows.windows[0].hung = true;
    for (int i = 0; i < 10; ++i) two.PassAfter(20);
    EXPECT_EQ(two.Resets(), 0u);
}

// When a hung window gets the user's input, Windows hides it and shows a ghost window
// of its own in its place: the hidden window is still the program, and the hung rule
// decides; the ghost is never the program.
TEST(HungWindow, AHungWindowHiddenBehindItsGhostIsStillThereAndHung) {
    using W = FakeWindowList::Window;
    const W hiddenHung{"Miner", false, false, false, true};
    const W hiddenAnswering{"Miner", false};
    const W ghost{"Miner (Not Responding)", true, false, false, false, true};
    const W ghostOfTheSameTitle{"Miner", true, false, false, false, true};
    const struct {
        const char* name;
        std::vector<W> windows;
        int passes;  // 20 s apart
        bool notRunning;
        bool notResponding;
    } cases[] = {
        {"hidden and hung: there, hung too long at the third pass", {hiddenHung, ghost}, 3, false, true},
        {"hidden and hung for less than the limit", {hiddenHung, ghost}, 2, false, false},
        {"hidden and answering: not counted", {hiddenAnswering, ghost}, 1, true, false},
        {"a ghost that carries the exact title is not the program", {hiddenHung, ghostOfTheSameTitle}, 3, false, true},
        {"a ghost alone is not the program", {ghostOfTheSameTitle}, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rules r("AppName=Miner;AppHungSeconds=30;language=0;");
        r.windows.windows = c.windows;
        for (int i = 0; i < c.passes; ++i) r.PassAfter(20);
        const bool notRunning = r.Log().find("\"Miner\" is not running!\r\n") != std::string::npos;
        const bool notResponding = r.Log().find("Miner is not responding!\r\n") != std::string::npos;
        EXPECT_EQ(notRunning, c.notRunning);
        EXPECT_EQ(notResponding, c.notResponding);
        EXPECT_EQ(r.Resets(), c.notRunning || c.notResponding ? 1u : 0u);
    }
}

TEST(WatchedFile, StaleFreshMissingAndAClockMovedBack) {
    const std::string path = "C:\\mining logs\\矿机.log";
    const struct {
        const char* name;
        bool written;      // the file exists from the start
        int touchEvery;    // seconds; 0: never touched again
        int backAt;        // seconds after start when the clock moves back a day; 0: never
        int seconds;       // passes 20 s apart for this long
        std::size_t resets;
    } cases[] = {
        {"touched every 20 s stays fresh", true, 20, 0, 400, 0},
        {"written once: stale after 60 s, at the pass past it", true, 0, 0, 80, 1},
        {"not yet older than 60 s", true, 0, 0, 60, 0},
        {"missing: not punished before 60 s from start", false, 0, 0, 40, 0},
        {"missing: stale from 60 s after start", false, 0, 0, 60, 1},
        {"a clock moved back never makes it stale", true, 0, 40, 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rules r("WatchFile=" + path + ";WatchFileSeconds=60;language=0;");
        if (c.written) r.fileTimes.Write(path);
        for (int t = 20; t <= c.seconds; t += 20) {
            if (c.backAt == t) r.fileTimes.Advance(-86400);
            r.PassAfter(20);
            if (c.touchEvery && t % c.touchEvery == 0) r.fileTimes.Write(path);
        }
        EXPECT_EQ(r.Resets(), c.resets);
        const bool logged = r.Log().find(path + " has not changed for 60 seconds!\r\n") != std::string::npos;
        EXPECT_EQ(logged, c.resets > 0);
    }
}

// A log another program keeps open for writing grows while its time may stand still:
// a new size is a change. A file not yet seen to change counts from Torvik's start.
TEST(WatchedFile, ANewSizeIsAChangeEvenWithItsTimeStandingStill) {
    const std::string path = "C:\\miner\\log.txt";
    const struct {
        const char* name;
        long long writtenBeforeStart;  // seconds
        int growsUntil;                // seconds after start it grows after each pass; 0: never
        int seconds;                   // passes 20 s apart for this long
        std::size_t resets;
    } cases[] = {
        {"grows at every pass, its time never moves", 0, 400, 400, 0},
        {"stops growing at 100 s: seen at 120 s, not stale at 180 s", 0, 100, 180, 0},
        {"stops growing at 100 s: stale at 200 s", 0, 100, 200, 1},
        {"written an hour before start and growing", 3600, 400, 400, 0},
        {"written an hour before start, never changing: stale 60 s after start", 3600, 0, 80, 1},
        {"written an hour before start, never changing: not before", 3600, 0, 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rules r("WatchFile=" + path + ";WatchFileSeconds=60;language=0;");
        r.fileTimes.Advance(-c.writtenBeforeStart);
        r.fileTimes.Write(path);
        r.fileTimes.Advance(c.writtenBeforeStart);
        for (int t = 20; t <= c.seconds; t += 20) {
            r.PassAfter(20);
            if (t <= c.growsUntil) r.fileTimes.Grow(path, 4096);
        }
        EXPECT_EQ(r.Resets(), c.resets);
        const bool logged = r.Log().find(path + " has not changed for 60 seconds!\r\n") != std::string::npos;
        EXPECT_EQ(logged, c.resets > 0);
    }
}

// A look that has not returned (a share that hangs) counts as a file that did not
// change since the last look that found it: one line, the age in the metrics, the
// rule firing after the limit, and no second look while the first is stuck.
TEST(WatchedFile, ALookThatNeverReturnsCountsAsAFileThatDidNotChange) {
    const std::string path = "\\\\server\\share\\beat.txt";
    Rules r("WatchFile=" + path + ";WatchFileSeconds=60;language=0;metrics=127.0.0.1:9469;");
    r.fileTimes.Write(path);
    r.PassAfter(20);
    r.fileTimes.Write(path);
    r.PassAfter(0);  // t=20: the last look that returns sees the change
    r.fileTimes.Hold();
    // A pass whose stuck look is given up on a second after it was asked.
    const auto stuckPass = [&r] {
        r.clock.ms += 19000;
        r.fileTimes.Advance(20);
        r.PassNow();
        r.clock.ms += 1000;
        r.TakeAnswers();
    };
    const auto metric = [&r](const std::string& name) {
        r.dialog.Timer();
        r.dialog.Timer();
        const std::string& text = r.metrics.published;
        const std::size_t at = text.find("\n" + name + " ");
        return at == std::string::npos ? -1.0 : std::stod(text.substr(at + name.size() + 2));
    };
    const int looks = r.fileTimes.Looks();
    stuckPass();  // t=40
    while (r.fileTimes.Looks() == looks) std::this_thread::yield();  // the look's thread is at the share
    stuckPass();  // t=60
    stuckPass();  // t=80: 60 s since the change, not older
    EXPECT_EQ(r.Resets(), 0u);
    EXPECT_EQ(r.fileTimes.Looks(), looks + 1) << "no second look while the first is stuck";
    const std::string line = path + " cannot be read!\r\n";
    const std::size_t first = r.Log().find(line);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(r.Log().find(line, first + 1), std::string::npos) << "one line for the spell";
    EXPECT_NEAR(metric("torvik_watched_file_age_seconds"), 60, 1);
    EXPECT_NEAR(metric("torvik_watched_file_last_look_age_seconds"), 60, 1);
    stuckPass();  // t=100
    EXPECT_EQ(r.Resets(), 1u);
    EXPECT_NE(r.Log().find(path + " has not changed for 60 seconds!\r\n"), std::string::npos);
    EXPECT_EQ(r.fileTimes.Looks(), looks + 1);
    const std::size_t feeds = r.board.Count(RecordKind::Feed);
    for (int i = 0; i < 2 * 45; ++i) {
        r.clock.ms += 500;
        r.dialog.Timer();
    }
    EXPECT_GE(r.board.Count(RecordKind::Feed), feeds + 45) << "the feed goes on while the look is stuck";
    EXPECT_EQ(r.fileTimes.Looks(), looks + 1);

    // Once the look returns, the next pass looks again and the file is read afresh.
    r.fileTimes.Release();
    r.SettleWorkers();
    r.fileTimes.Write(path);
    const std::size_t resets = r.Resets();
    r.PassAfter(20);
    EXPECT_EQ(r.fileTimes.Looks(), looks + 2);
    EXPECT_EQ(r.Resets(), resets);
    EXPECT_NEAR(metric("torvik_watched_file_last_look_age_seconds"), 0, 1);
}

// A device or a pipe is never waited on: it counts as a file that did not change from the start.
TEST(WatchedFile, APathThatIsNoFileCountsAsUnchangedFromTheStart) {
    for (const int language : {0, 1}) {
        const std::string path = "C:\\pipes\\beat";
        Rules r("WatchFile=" + path + ";WatchFileSeconds=60;language=" + std::to_string(language) + ";");
        r.fileTimes.MakeDevice(path);
        for (int t = 20; t <= 60; t += 20) r.PassAfter(20);
        EXPECT_EQ(r.Resets(), 0u);
        r.PassAfter(20);
        EXPECT_EQ(r.Resets(), 1u);
        const std::string line = path + (language ? " 无法读取!\r\n" : " cannot be read!\r\n");
        const std::size_t first = r.Log().find(line);
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(r.Log().find(line, first + 1), std::string::npos);
    }
}

TEST(WatchedFile, AFileWhoseStateCannotBeReadCountsNothing) {
    Rules r("WatchFile=C:\\locked\\beat.txt;WatchFileSeconds=30;");
    r.fileTimes.unreadable = true;  // access refused: neither fresh nor missing
    for (int i = 0; i < 6; ++i) r.PassAfter(20);
    EXPECT_EQ(r.Resets(), 0u);
}

TEST(WatchTexts, BothLanguages) {
    EXPECT_EQ(NotRespondingLine("Miner", kEnglish), "Miner is not responding!");
    EXPECT_EQ(NotRespondingLine("矿机", kChinese), "矿机 没有响应!");
    EXPECT_EQ(FileStaleLine("C:\\a b\\x.log", 300, kEnglish), "C:\\a b\\x.log has not changed for 300 seconds!");
    EXPECT_EQ(FileStaleLine("C:\\日志.log", 300, kChinese), "C:\\日志.log 已经 300 秒没有变化!");
    EXPECT_EQ(LimitReachedLine(3, 24, "07:15", kEnglish),
              "Reset limit reached: 3 resets in 24 hours. Torvik keeps feeding the board and will not reset this PC "
              "before 07:15.");
    EXPECT_EQ(LimitReachedLine(3, 24, "07:15", kChinese),
              "已达到重启次数上限：24 小时内已重启 3 次。Torvik 继续喂狗，07:15 之前不会重启这台电脑。");
}

TEST(WatchTexts, TheLastRunLineNamesTheNewReasons) {
    const struct {
        const char* line;
        ResetCause reason;
    } cases[] = {
        {"Miner is not responding!", ResetCause::Hung},
        {"矿机 没有响应!", ResetCause::Hung},
        {"C:\\beat.txt has not changed for 300 seconds!", ResetCause::File},
        {"C:\\beat.txt 已经 300 秒没有变化!", ResetCause::File},
    };
    for (const auto& c : cases) {
        const std::string log = "[ 2018-03-26 09:05:07 ] : Start...\r\n[ 2018-03-26 09:06:07 ] : " +
                                std::string(c.line) + "\r\n[ 2018-03-26 09:06:07 ] : Reboot the system!\r\n";
        const LastRun run = ReadLastRun(log, true);
        EXPECT_EQ(run.reason, c.reason) << c.line;
        EXPECT_EQ(run.detail, c.line);
    }
    LastRun hung;
    hung.ending = LastRunEnding::ResetRequested;
    hung.reason = ResetCause::Hung;
    hung.time = "2018-03-26 09:06:07";
    hung.detail = "Miner is not responding!";
    EXPECT_EQ(LastRunMessage(hung, kEnglish),
              "Last run: restart requested at 2018-03-26 09:06:07: the watched window was not responding. Miner is "
              "not responding!");
}

TEST(WatchKeys, AbsentBoundsAndRoundTrip) {
    const struct {
        const char* file;
        std::int32_t hung, fileSeconds, limit, hours;
        const char* watchFile;
        const char* written;  // the lines a save adds after language
    } cases[] = {
        {"language=0;", 0, 300, 0, 0, "", ""},
        {"AppHungSeconds=0;ResetLimit=0;", 0, 300, 0, 0, "", ""},
        {"AppHungSeconds=5;", 30, 300, 0, 0, "", "\r\nAppHungSeconds=30;"},
        {"AppHungSeconds=99999;", 3600, 300, 0, 0, "", "\r\nAppHungSeconds=3600;"},
        {"WatchFile=C:\\beat.txt;", 0, 300, 0, 0, "C:\\beat.txt",
         "\r\nWatchFile=C:\\beat.txt;\r\nWatchFileSeconds=300;"},
        {"WatchFile=D:\\a;b\\矿 机.log;WatchFileSeconds=10;", 0, 30, 0, 0, "D:\\a;b\\矿 机.log",
         "\r\nWatchFile=D:\\a;b\\矿 机.log;\r\nWatchFileSeconds=30;"},
        {"WatchFileSeconds=100000;", 0, 86400, 0, 0, "", ""},
        {"ResetLimit=2;", 0, 300, 2, 0, "", "\r\nResetLimit=2;"},
        {"ResetLimit=500;ResetLimitHours=1000;", 0, 300, 100, 720, "", "\r\nResetLimit=100;\r\nResetLimitHours=720;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        FakeProcess p;
        ScratchFolder::Write(kConfigFile, c.file);
        Settings& s = p.state().settings;
        ASSERT_TRUE(LoadConfig(s, p.dialog));
        EXPECT_EQ(s.appHungSeconds, c.hung);
        EXPECT_EQ(s.watchFileSeconds, c.fileSeconds);
        EXPECT_EQ(s.resetLimit, c.limit);
        EXPECT_EQ(s.resetLimitHours, c.hours);
        EXPECT_EQ(s.watchFile, c.watchFile);
        const std::string text = ConfigText(s, p.dialog);
        const std::size_t language = text.find("\r\nlanguage=");
        EXPECT_EQ(text.substr(text.find(";", language) + 1), c.written);
        // What is written reads back the same.
        ScratchFolder::Write(kConfigFile, text);
        Settings again;
        ASSERT_TRUE(LoadConfig(again, p.dialog));
        EXPECT_EQ(ConfigText(again, p.dialog), text);
    }
}

TEST(WatchMetrics, TheNewFiguresAndReasons) {
    MetricsSnapshot s;
    s.resetCommands[static_cast<int>(ResetCause::Hung)] = 2;
    s.resetCommands[static_cast<int>(ResetCause::File)] = 1;
    s.watchedWindowHungSeconds = 25;
    s.resetsInWindow = 3;
    s.resetLimitReached = true;
    const std::string text = RenderMetrics(s);
    for (const char* line : {"torvik_reset_commands_total{reason=\"hung\"} 2\n",
                             "torvik_reset_commands_total{reason=\"file\"} 1\n",
                             "torvik_watched_window_hung_seconds 25\n", "torvik_resets_in_window 3\n",
                             "torvik_reset_limit_reached 1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("torvik_watched_file_age_seconds"), std::string::npos) << "no file watched";
    s.watchedFileAgeSeconds = 42;
    EXPECT_NE(RenderMetrics(s).find("torvik_watched_file_age_seconds 42\n"), std::string::npos);
}

}  // namespace
}  // namespace torvik::testing
