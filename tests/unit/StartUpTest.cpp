/*
 * Checks what starting the process does in a scratch folder: the default config file, the first
 * run-log lines, captions and tab names in either language, the initial control states and the
 * adapter count taken as baseline. Further tests call the adapter-list and reboot helpers directly
 * on fake devices. They check how the list is numbered and split into log entries, and how
 * RebootSystem reports each failure and tells the board to hold or release.
 */
#include <gtest/gtest.h>

#include "FakeProcess.h"
#include "storage/ConfigFile.h"
#include "supervision/DisplayAdapters.h"
#include "supervision/SystemRestart.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

// Prefix that every run-log entry carries at the fake clock's start time.
const std::string kStamp = "[ 2018-03-26 09:05:07 ] : ";

// A control id with its expected caption in English and in Chinese; kCaptions checks both start-up
// languages against one table.
struct CaptionCase {
    int id;
    const char* english;
    const char* chinese;
};
const CaptionCase kCaptions[] = {
    {1013, "Timeout(Seconds):", "死机后重启时间(秒):"},
    {1014, "Scheduled Restart(days):", "定时重启天数:"},
    {1015, "Website Monitoring:", "网址监控:"},
    {1016, "Specified Program Monitoring:", "指定程序监控:"},
    {1017, "Video Card Monitoring:", "显卡监控:"},
    {1018, "Reset now", "立刻重启"},
    {1027, "Save config", "保存配置"},
    {1050, "Help", "使用说明"},
    {1053, "Watchdog display setup:", "看门狗数码显示状态设置:"},
    {1019, "Watchdog display No. setup:", "看门狗数码显示编号设置:"},
    {1038, "Display system time:", "显示系统时间:"},
    {1054, "Display Cards number:", "显示系统显卡数量:"},
    {1051, "Watchdog sound switch:", "看门狗喇叭开关:"},
};

TEST(StartUp, FreshFolderMakesTheDefaultsAndComesUpInEnglish) {
    FakeProcess p;
    p.Start();
    EXPECT_EQ(ScratchFolder::Read(kConfigFile), kDefaultConfigText);
    EXPECT_EQ(ScratchFolder::Read("RunLog.txt"),
              "Great RunLog File!\r\n\r\n" + kStamp + "Start...\r\n" + kStamp + "VideoCard Number:1\r\n");
    for (const CaptionCase& c : kCaptions) EXPECT_EQ(p.dialog.GetItemText(c.id), c.english) << c.id;
    EXPECT_EQ(p.dialog.control(ctl::kTabs).items, (std::vector<std::string>{"Help", "Wiring diagram", "Process list"}));
    EXPECT_EQ(p.dialog.GetTabSelection(ctl::kTabs), 0);
    EXPECT_TRUE(p.dialog.IsItemVisible(ctl::kProcessList)) << "the list, not the help, is the visible page";
    EXPECT_FALSE(p.dialog.IsItemEnabled(ctl::kSave));
    // Defaults shown: a 180-second timeout and 7 restart days on the slider.
    EXPECT_EQ(p.dialog.GetItemText(ctl::kTimeoutLabel), "180");
    EXPECT_EQ(p.dialog.GetSliderPos(ctl::kDaysSlider), 7);
    EXPECT_TRUE(p.serial.calls().empty()) << "start-up sends nothing to a board";
}

TEST(StartUp, ChineseSettingsGiveChineseCaptionsTabsAndAdapterLine) {
    FakeProcess p;
    p.display.adapters = {{"A"}, {"B"}, {"C"}};
    // language=1 selects Chinese, and AppName gives a loaded program title.
    ScratchFolder::Write(kConfigFile, "language=1;AppName=Miner;");
    p.Start();
    for (const CaptionCase& c : kCaptions) EXPECT_EQ(p.dialog.GetItemText(c.id), c.chinese) << c.id;
    EXPECT_EQ(p.dialog.control(ctl::kTabs).items, (std::vector<std::string>{"使用说明", "接线说明", "进程列表"}));
    // The Chinese adapter line uses a full-width colon and no space before the count.
    EXPECT_NE(ScratchFolder::Read("RunLog.txt").find(kStamp + "系统显卡数量：3\r\n"), std::string::npos);
    EXPECT_EQ(p.state().baselineAdapterCount, 3);
    EXPECT_FALSE(p.dialog.IsItemEnabled(ctl::kSave)) << "a loaded title leaves nothing to save";
}

TEST(StartUp, NoAdapterCountGivesZero) {
    FakeProcess p;
    // When the display devices cannot be opened, the baseline falls back to 0 and the log still
    // records the count.
    p.display.failOpen = true;
    p.Start();
    EXPECT_EQ(p.state().baselineAdapterCount, 0);
    EXPECT_NE(ScratchFolder::Read("RunLog.txt").find("VideoCard Number:0\r\n"), std::string::npos);
}

TEST(DisplayAdapters, ListNumbersEveryAdapterAndSplitsALongListOverEntries) {
    FakeDisplayDevices three;
    // The second adapter's false flag leaves its name out, so its line reads "2 : " with nothing
    // after.
    three.adapters = {{"Wine Adapter"}, {"Second", false}, {"Third"}};
    EXPECT_EQ(CountDisplayAdapters(three), 3);
    EXPECT_EQ(DisplayAdapterListEntries(three, 481),
              std::vector<std::string>{"GetVideoCardList...\r\n1 : Wine Adapter\r\n2 : \r\n3 : Third\r\n"});

    FakeDisplayDevices many;
    // Forty 40-character names make lines of about 46 bytes, far more than one 481-byte entry
    // holds, so the list must split. Every entry is checked against the limit, and every number
    // must appear somewhere.
    many.adapters.assign(40, {std::string(40, 'x')});
    const auto entries = DisplayAdapterListEntries(many, 481);
    EXPECT_GT(entries.size(), 1u);
    std::string all;
    for (const std::string& e : entries) {
        EXPECT_LE(e.size(), 481u);
        all += e;
    }
    for (int n = 1; n <= 40; ++n) EXPECT_NE(all.find(std::to_string(n) + " : x"), std::string::npos) << n;
}

TEST(DisplayAdapters, ButtonLogsTheListAsOneEntryEndingInAnEmptyLine) {
    FakeProcess p;
    p.Start();
    ASSERT_TRUE(p.dialog.Click(ctl::kVideoCardList));
    // The button logs the list as one entry whose last line is empty and leaves the baseline at
    // the single adapter.
    EXPECT_NE(p.Log().find(kStamp + "GetVideoCardList...\r\n1 : Wine Adapter\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(p.state().baselineAdapterCount, 1);
}

TEST(SystemRestart, RebootsWithThePrivilegeAndOtherwiseSaysWhy) {
    const struct {
        bool failToken, failPrivilege, refuseReboot;
        int reboots;
        std::vector<std::string> boxes;
        std::vector<bool> holds;  // what the board was told, in order
    } cases[] = {{false, false, false, 1, {}, {true}},
                 {true, false, false, 0, {"OpenProcessToken Error!"}, {}},
                 {false, true, false, 0, {"Rebbot Error!"}, {}},
                 {false, false, true, 0, {"Rebbot Error!"}, {true, false}}};
    // A token failure stops before the board is told anything. A privilege failure shows "Rebbot
    // Error!" and also sends no hold. A refused reboot holds the board and then releases it. In
    // every case the open-token count returns to zero.
    for (const auto& c : cases) {
        FakeShutdown s;
        s.failToken = c.failToken;
        s.failPrivilege = c.failPrivilege;
        s.refuseReboot = c.refuseReboot;
        std::vector<bool> holds;
        RebootSystem(s, [&](bool hold) { holds.push_back(hold); });
        EXPECT_EQ(s.reboots, c.reboots);
        EXPECT_EQ(s.boxes, c.boxes);
        EXPECT_EQ(holds, c.holds);
        EXPECT_EQ(s.tokensOpen, 0);
    }
}

}  // namespace
}  // namespace torvik::testing
