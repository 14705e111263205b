#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "storage/ConfigFile.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;

struct Operated : FakeProcess {
    explicit Operated(const std::string& config, const std::string& folderPath = "") : FakeProcess(folderPath) {
        if (!config.empty()) ScratchFolder::Write(kConfigFile, config);
        Start();
    }
    bool Published(const std::string& sample) { return metrics.published.find(sample) != std::string::npos; }
};

const char* const kWatched = "timeout=180;TimedRestartDays=0;AppName=Miner;language=0;metrics=127.0.0.1:9469;";

TEST(Metrics, ServedFiguresFollowTheFeedingAndTheResets) {
    Operated p(kWatched);
    EXPECT_EQ(p.metrics.listening, "127.0.0.1:9469");
    EXPECT_NE(p.Log().find("Metrics served at http://127.0.0.1:9469/metrics\r\n"), std::string::npos);
    FakeBoard board(p.clock);
    board.OnSerial(p.serial.Port("COM1"));
    p.windows.Add("Miner");
    p.Seconds(10);
    EXPECT_TRUE(p.Published("torvik_board_linked 1\n")) << p.metrics.published;
    EXPECT_TRUE(p.Published("torvik_feeds_total 9\n")) << "fed from the second after the link";
    EXPECT_TRUE(p.Published("torvik_last_feed_age_seconds 0\n"));
    EXPECT_TRUE(p.Published("torvik_running_seconds 10\n"));
    p.windows.windows.clear();  // the watched program goes away
    p.Seconds(10);
    p.SettleWorkers();  // the pass's titles are read on a worker
    p.Seconds(1);           // the next step publishes what the pass did
    EXPECT_EQ(board.Count(RecordKind::ResetNow), 1u);
    EXPECT_TRUE(p.Published("torvik_reset_commands_total{reason=\"program\"} 1\n")) << p.metrics.published;
    EXPECT_TRUE(p.Published("torvik_health_check_passes_total 1\n"));
    p.dialog.Click(ctl::kResetNow);
    p.Seconds(1);
    EXPECT_TRUE(p.Published("torvik_reset_commands_total{reason=\"reset_now\"} 1\n"));
    EXPECT_TRUE(p.Published("torvik_feeds_total 21\n")) << p.metrics.published;
}

// Bound at logon before the network is up, or while another program holds the
// port: the listen is tried again once a minute, saying nothing until it works.
TEST(Metrics, AFailedListenIsTriedOnceAMinuteAndItsFailureAndSuccessAreLoggedOnce) {
    FakeProcess p;
    p.metrics.portTaken = true;
    ScratchFolder::Write(kConfigFile, "timeout=180;language=0;metrics=127.0.0.1:9469;");
    p.Start();
    const auto seconds = [&](int n) {
        for (int i = 0; i < 2 * n; ++i) {
            p.clock.ms += 500;
            p.dialog.Timer();
        }
    };
    const auto count = [&](const std::string& text) {
        const std::string log = p.Log();
        int n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(p.metrics.listens, 1);
    seconds(59);
    EXPECT_EQ(p.metrics.listens, 1) << "not before a minute";
    seconds(1);
    EXPECT_EQ(p.metrics.listens, 2);
    seconds(120);
    EXPECT_EQ(p.metrics.listens, 4) << "once a minute";
    EXPECT_EQ(count("Metrics not served on 127.0.0.1:9469: the port is taken!\r\n"), 1) << "said once";
    EXPECT_EQ(p.metrics.publications, 0);

    p.metrics.portTaken = false;  // the other program has let the port go
    seconds(60);
    EXPECT_EQ(p.metrics.listening, "127.0.0.1:9469");
    EXPECT_EQ(count("Metrics served at http://127.0.0.1:9469/metrics\r\n"), 1);
    EXPECT_NE(p.metrics.published.find("torvik_running_seconds "), std::string::npos) << "served at once";
    seconds(180);
    EXPECT_EQ(p.metrics.listens, 5) << "no listen once served";
    EXPECT_EQ(count("Metrics"), 2) << "nothing more is said";
}

TEST(Metrics, AKeyThatCannotBeUsedLogsOneLineAndSupervisionGoesOn) {
    struct Case {
        const char* value;
        bool portTaken;
        const char* line;
    };
    const Case cases[] = {
        {"127.0.0.1:9469", true, "Metrics not served on 127.0.0.1:9469: the port is taken!"},
        {"localhost:9469", false,
         "Metrics not served on localhost:9469: it is not an address:port such as 127.0.0.1:9469!"},
        {"127.0.0.1:99999", false,
         "Metrics not served on 127.0.0.1:99999: it is not an address:port such as 127.0.0.1:9469!"},
    };
    for (const Case& c : cases) {
        FakeProcess p;
        p.metrics.portTaken = c.portTaken;
        ScratchFolder::Write(kConfigFile, std::string("timeout=180;language=0;metrics=") + c.value + ";");
        p.Start();
        FakeBoard board(p.clock);
        board.OnSerial(p.serial.Port("COM1"));
        for (int i = 0; i < 10; ++i) {
            p.clock.ms += 500;
            p.dialog.Timer();
        }
        const std::string log = p.Log();
        EXPECT_NE(log.find(std::string(c.line) + "\r\n"), std::string::npos) << c.value << "\n" << log;
        EXPECT_EQ(log.find("Metrics", log.find(c.line) + 1), std::string::npos) << "one line only";
        EXPECT_EQ(p.metrics.publications, 0) << c.value;
        EXPECT_EQ(board.Count(RecordKind::Feed), 4u) << c.value;
    }
}

// A run log that cannot be written (here a folder of that name) says so on the
// status line, after the link state, and in the metrics; once lines reach the file
// again, both say so too.
TEST(RunLogWritable, AnUnwritableLogShowsOnTheStatusLineAndInTheMetrics) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir("RunLog.txt", 0755), 0);
    Operated p(kWatched, folder.path());
    p.Seconds(3);
    const std::string status = p.dialog.GetItemText(ctl::kStatusLine);
    const std::string warning = "RunLog.txt cannot be written!";
    EXPECT_NE(status.find(warning), std::string::npos) << status;
    EXPECT_EQ(status.find(warning), status.rfind(warning)) << "once: " << status;
    EXPECT_TRUE(p.Published("torvik_runlog_writable 0\n")) << p.metrics.published;

    ASSERT_EQ(rmdir("RunLog.txt"), 0);
    p.window.AppendLog("again");
    p.Seconds(1);
    EXPECT_EQ(p.dialog.GetItemText(ctl::kStatusLine).find(warning), std::string::npos);
    EXPECT_TRUE(p.Published("torvik_runlog_writable 1\n"));
}

TEST(Metrics, TheKeyIsWrittenBackOnlyWhenSet) {
    {
        Operated fresh("");
        EXPECT_EQ(ScratchFolder::Read(kConfigFile), kDefaultConfigText) << "the default file is untouched";
        fresh.dialog.Click(ctl::kSave);
        EXPECT_EQ(ScratchFolder::Read(kConfigFile).find("metrics"), std::string::npos);
        EXPECT_TRUE(fresh.metrics.listening.empty()) << "nothing listens without the key";
    }
    ScratchFolder folder;
    Operated keyed(kWatched, folder.path());
    keyed.dialog.DragSlider(ctl::kTimeoutSlider, 190);  // saves
    const std::string saved = ScratchFolder::Read(kConfigFile);
    const std::string end = "language=0;\r\nmetrics=127.0.0.1:9469;";
    EXPECT_EQ(saved.substr(saved.size() - end.size()), end) << saved;
    Operated again("", keyed.folder.path());
    EXPECT_EQ(again.metrics.listening, "127.0.0.1:9469") << "the saved key serves again after a restart";
}

TEST(PreviousRun, TheSecondRunSaysHowTheFirstEnded) {
    ScratchFolder folder;
    {
        Operated first("timeout=180;AppName=Miner;language=0;", folder.path());
        FakeBoard board(first.clock);
        board.OnSerial(first.serial.Port("COM1"));
        first.Seconds(20);  // the pass finds no "Miner"
        first.SettleWorkers();
        ASSERT_EQ(board.Count(RecordKind::ResetNow), 1u);
        EXPECT_EQ(first.Log().find("Last run"), std::string::npos) << "a first run has nothing to tell";
    }
    Operated second("", folder.path());
    const std::string log = second.Log();
    const std::size_t start = log.find("VideoCard Number:1\r\n");
    const std::size_t said = log.find("] : Last run: restart requested at 2018-03-26 09:05:07: the watched program "
                                      "was not running. \"Miner\" is not running!\r\n");
    EXPECT_NE(said, std::string::npos) << log;
    EXPECT_LT(start, said) << "after the start-up lines";
}

}  // namespace
}  // namespace torvik::testing

namespace torvik::testing {
namespace {

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(LinkEvents, ALostSerialBoardIsLoggedOnceAndItsReturnOnce) {
    for (LanguageIndex language : {kEnglish, kChinese}) {
        Operated p(language == kEnglish ? "timeout=180;language=0;" : "timeout=180;language=1;");
        FakeBoard board(p.clock);
        FakeSerialLine& com = p.serial.Port("COM3");
        board.OnSerial(com);
        p.Seconds(5);
        const std::string lost = language == kEnglish ? "] : WatchDog link lost! (COM3)\r\n" : "] : 看门狗连接断开! (COM3)\r\n";
        const std::string back = language == kEnglish ? "] : WatchDog linked again (COM3)\r\n" : "] : 看门狗重新连接 (COM3)\r\n";
        EXPECT_EQ(Count(p.Log(), back), 0) << "the first link is the search's own line";
        p.PullAndPlugBack(com);
        EXPECT_EQ(Count(p.Log(), lost), 1) << p.Log();
        EXPECT_EQ(Count(p.Log(), back), 1) << p.Log();
        EXPECT_LT(p.Log().find(lost), p.Log().find(back));
    }
}

TEST(LinkEvents, AHidBoardNamesItsTransport) {
    Operated p("timeout=180;language=0;");
    FakeHidInterface& device = p.hid.Board();
    p.Seconds(3);
    device.present = false;
    p.Seconds(4);
    device.present = true;
    p.Seconds(3);
    EXPECT_EQ(Count(p.Log(), "] : WatchDog link lost! (HID)\r\n"), 1) << p.Log();
    EXPECT_EQ(Count(p.Log(), "] : WatchDog linked again (HID)\r\n"), 1) << p.Log();
}

}  // namespace
}  // namespace torvik::testing

namespace torvik::testing {
namespace {

TEST(PreviousRun, EveryWayOfClosingLeavesTheLineTheNextRunReads) {
    const struct {
        const char* name;
        void (*close)(FakeDialog&);
    } ways[] = {
        {"close box", [](FakeDialog& d) { d.Close(); }},
        {"enter", [](FakeDialog& d) { d.PressEnter(); }},
        {"escape", [](FakeDialog& d) { d.PressEscape(); }},
    };
    for (const auto& way : ways) {
        ScratchFolder folder;
        {
            Operated first("timeout=180;language=0;", folder.path());
            way.close(first.dialog);
            EXPECT_NE(ScratchFolder::Read("RunLog.txt").find("] : Torvik closed.\r\n"), std::string::npos) << way.name;
        }
        Operated second("", folder.path());
        EXPECT_NE(second.Log().find("] : Last run: closed normally at 2018-03-26 09:05:07.\r\n"), std::string::npos)
            << way.name << "\n" << second.Log();
    }
}

}  // namespace
}  // namespace torvik::testing

namespace torvik::testing {
namespace {

TEST(Metrics, TheWebsitesLastProbeAndItsDurationAreServed) {
    Operated p("timeout=180;TimedRestartDays=0;HttpName=example.com;language=0;metrics=127.0.0.1:9469;");
    p.Seconds(10);
    EXPECT_EQ(p.metrics.published.find("torvik_website_last_probe"), std::string::npos) << "nothing asked yet";
    p.Seconds(9);  // the pass asks the site at step 19
    ASSERT_TRUE(p.http.WaitForRequests(1));
    p.clock.ms += 2500;  // the site takes 2.5 s to say no
    p.http.Answer(false);
    p.SettleWorkers();
    p.Seconds(1);
    EXPECT_TRUE(p.Published("torvik_website_last_probe_success 0\n")) << p.metrics.published;
    EXPECT_TRUE(p.Published("torvik_website_last_probe_duration_seconds 2.5\n")) << p.metrics.published;
    EXPECT_TRUE(p.Published("torvik_website_consecutive_failures 1\n"));
}

}  // namespace
}  // namespace torvik::testing
