/*
 * Drives the settings dialog of a FakeProcess and checks each control's effects: the Save button's
 * state, the sliders and boxes that write the configuration file at once, the title box's byte
 * limit, display and sound frames, the device-number frame and log line, and the reset, disable
 * and link buttons. Controls starts the process and makes HTTP answer at once. LinkBoard attaches
 * a fake serial board on COM1 through the Find button and clears what was written during the
 * search. After that, Sent holds only the bytes sent by later clicks.
 */
#include <gtest/gtest.h>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "storage/ConfigFile.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;
using Bytes = std::vector<std::uint8_t>;

struct Controls : FakeProcess {
    Controls() {
        Start();
        // Lets the website Test finish as soon as its worker is settled.
        http.AnswerAtOnce(true);
    }
    bool SaveEnabled() { return dialog.IsItemEnabled(ctl::kSave); }
    std::string Config() { return ScratchFolder::Read(kConfigFile); }
    // A serial board linked on COM1 by the find button.
    FakeBoard& LinkBoard(std::uint16_t version = 900) {
        // Version 900 is the default; the display test uses 899 as a board that gets no display
        // frames.
        board = std::make_unique<FakeBoard>(clock, boardsim::BoardOptions{version});
        board->OnSerial(serial.Port("COM1"));
        dialog.Click(ctl::kFind);
        // Clears the search's traffic so Sent starts empty.
        serial.Port("COM1").written.clear();
        return *board;
    }
    Bytes Sent() { return serial.Port("COM1").written; }
    std::unique_ptr<FakeBoard> board;
};

// Each step's expected state follows the previous steps: typing, and the time, cards and sound
// boxes, turn Save on, while Save, the slider, the video-card box and a successful website Test
// leave it off.
TEST(SettingsControls, SaveButtonFollowsEveryEvent) {
    Controls c;
    EXPECT_FALSE(c.SaveEnabled()) << "after start-up";
    c.dialog.Click(ctl::kShowTimeCheck);  // disabled until a display board: nothing happens
    EXPECT_FALSE(c.SaveEnabled());
    c.LinkBoard();
    struct Step {
        const char* event;
        std::function<void(Controls&)> act;
        bool enabled;
    };
    const Step steps[] = {
        {"type a website", [](Controls& x) { x.dialog.TypeText(ctl::kWebsiteEdit, "a.example"); }, true},
        {"Save", [](Controls& x) { x.dialog.Click(ctl::kSave); }, false},
        {"type a title", [](Controls& x) { x.dialog.TypeText(ctl::kProgramEdit, "Miner"); }, true},
        {"slider", [](Controls& x) { x.dialog.DragSlider(ctl::kDaysSlider, 3); }, false},
        {"video card box", [](Controls& x) { x.dialog.Click(ctl::kVideoCardCheck); }, false},
        {"time box", [](Controls& x) { x.dialog.Click(ctl::kShowTimeCheck); }, true},
        {"Save again", [](Controls& x) { x.dialog.Click(ctl::kSave); }, false},
        {"cards box", [](Controls& x) { x.dialog.Click(ctl::kShowCardsCheck); }, true},
        {"website Test that succeeds",
         [](Controls& x) {
             x.dialog.Click(ctl::kWebsiteTest);
             x.SettleWorkers();
         },
         false},
        {"sound box", [](Controls& x) { x.dialog.Click(ctl::kSoundCheck); }, true},
    };
    for (const Step& s : steps) {
        s.act(c);
        EXPECT_EQ(c.SaveEnabled(), s.enabled) << s.event;
    }
}

TEST(SettingsControls, SliderSavesBothPositionsAndTheTypedTitle) {
    Controls c;
    // The file stores the timeout as "0180", and LoadConfig shows it that way on the label.
    ScratchFolder::Write(kConfigFile, "timeout=0180;TimedRestartDays=7;");
    LoadConfig(c.state().settings, c.dialog);
    EXPECT_EQ(c.dialog.GetItemText(ctl::kTimeoutLabel), "0180");
    c.dialog.TypeText(ctl::kProgramEdit, "Miner");
    c.dialog.DragSlider(ctl::kDaysSlider, 3);
    EXPECT_EQ(c.dialog.GetItemText(ctl::kTimeoutLabel), "180") << "reformatted although the other slider moved";
    EXPECT_EQ(c.dialog.GetItemText(ctl::kDaysLabel), "3");
    EXPECT_EQ(c.state().settings.restartDays, 3);
    const std::string saved = c.Config();
    EXPECT_NE(saved.find("timeout=180;"), std::string::npos);
    EXPECT_NE(saved.find("TimedRestartDays=3;"), std::string::npos);
    // Moving the days slider writes the whole configuration, including the title typed but not
    // saved.
    EXPECT_NE(saved.find("AppName=Miner;"), std::string::npos) << "the typed title is saved without Save";

    c.dialog.DragSlider(ctl::kTimeoutSlider, 187);
    EXPECT_EQ(c.state().settings.timeoutSeconds, 187);
    EXPECT_NE(c.Config().find("timeout=187;"), std::string::npos);
    // An out-of-memory notification from the slider still counts as handled.
    EXPECT_TRUE(c.dialog.Notify(ctl::kTimeoutSlider, notify::kOutOfMemory).handled);
}

// A window title is read up to 127 bytes: the box takes no more, cut at a character
// boundary, whether typed, pasted or read from the file (which says so once, in the
// window's language).
TEST(SettingsControls, TheTitleBoxTakesWhatTheProbeReads) {
    // han holds 64 copies of one character; the case names count 63 of them kept in 126 bytes, so
    // the 64th goes whole rather than being split at byte 127.
    std::string han;
    for (int i = 0; i < 64; ++i) han += "矿";
    const struct {
        const char* name;
        std::string title, kept;
        bool cut;
    } cases[] = {
        {"127 bytes stay whole", std::string(127, 'T'), std::string(127, 'T'), false},
        {"128 bytes lose the last", std::string(128, 'T'), std::string(127, 'T'), true},
        {"64 Chinese characters keep 63", han, han.substr(0, 126), true},
        {"a Chinese character across the limit goes whole", "x" + han, "x" + han.substr(0, 126), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Controls typed;
        typed.dialog.TypeText(ctl::kProgramEdit, c.title);
        EXPECT_EQ(typed.dialog.GetItemText(ctl::kProgramEdit), c.kept);
        // Typed text turns Save on even when it is cut.
        EXPECT_TRUE(typed.SaveEnabled());

        // Each language gets its own process reading the title from the file; the cut is logged
        // once in that language, and only when the title is cut.
        for (LanguageIndex language : {kEnglish, kChinese}) {
            FakeProcess started;
            ScratchFolder::Write(kConfigFile, "AppName=" + c.title + ";\r\nlanguage=" + std::to_string(language) + ";");
            started.Start();
            EXPECT_EQ(started.dialog.GetItemText(ctl::kProgramEdit), c.kept);
            const std::string log = started.Log();
            const std::string line = language == kEnglish
                                         ? "] : The watched title is longer than 127 bytes; its first 127 are watched.\r\n"
                                         : "] : 监视的窗口标题超过 127 字节，只监视其前 127 字节。\r\n";
            EXPECT_EQ(log.find(line) != std::string::npos, c.cut) << log;
            EXPECT_EQ(log.find(line), log.rfind(line)) << "once";
        }
    }
}

// Each case gives a box, the board version, the bytes expected when it is checked and when it is
// unchecked, and the configuration key. The display boxes send nothing when they are unchecked.
TEST(SettingsControls, DisplayAndSoundBoxesResetTheCycleSendAndSave) {
    struct Case {
        int box;
        std::uint16_t version;
        Bytes checked, unchecked;
        const char* key;
    };
    const Case cases[] = {
        {ctl::kShowTimeCheck, 900, {0xE0, 0x3F, 0x6F, 0x3F, 0x6D, 0x10}, {}, "display_time="},
        {ctl::kShowCardsCheck, 900, {0xE0, 0x5E, 0x40, 0x3F, 0x06, 0x00}, {}, "display_card_num="},
        {ctl::kSoundCheck, 900, {0xF3}, {0xF4}, "sound_switch="},
    };
    for (const Case& k : cases) {
        Controls c;
        c.LinkBoard(k.version);
        // Starts unchecked so the first click checks it.
        c.dialog.SetCheck(k.box, 0);
        // A non-zero counter, so that its reset to 0 by the click can be seen.
        c.state().tick.cycleCounter = 15;
        c.dialog.Click(k.box);  // checks it
        EXPECT_EQ(c.state().tick.cycleCounter, 0) << k.box;
        EXPECT_EQ(c.Sent(), k.checked) << k.box;
        EXPECT_NE(c.Config().find(std::string(k.key) + "1;"), std::string::npos) << k.box;
        EXPECT_TRUE(c.SaveEnabled());
        c.serial.Port("COM1").written.clear();
        c.dialog.Click(k.box);  // unchecks it
        EXPECT_EQ(c.Sent(), k.unchecked) << k.box;
        EXPECT_NE(c.Config().find(std::string(k.key) + "0;"), std::string::npos) << k.box;
    }
}

// A display frame needs a serial board of version 900 or more: the HID board records none, even
// with the box enabled by hand, and version 899 gets no bytes.
TEST(SettingsControls, DisplayFramesGoOnlyToASerialBoardWithADisplay) {
    Controls hidBoard;
    FakeBoard onHid(hidBoard.clock);
    onHid.OnHid(hidBoard.hid.Board());
    hidBoard.dialog.Click(ctl::kFind);
    hidBoard.dialog.EnableItem(ctl::kShowTimeCheck, true);  // as if a display board had been seen
    hidBoard.dialog.Click(ctl::kShowTimeCheck);
    EXPECT_EQ(onHid.Count(RecordKind::Display), 0u);

    Controls old;
    old.LinkBoard(899);
    old.dialog.EnableItem(ctl::kShowCardsCheck, true);
    old.dialog.SetCheck(ctl::kShowCardsCheck, 0);
    old.dialog.Click(ctl::kShowCardsCheck);
    EXPECT_TRUE(old.Sent().empty());
}

// Each case gives the typed text, the frame expected and the log line. 12345 is reduced to 2345,
// sent as 0x09 0x29 (9 × 256 + 41). Text that is not wholly a number, such as "12a", gives 0, as
// does a number too large to read. "-5" is logged as "-005" and sent as 0x00 0xFB.
TEST(SettingsControls, SetButtonSendsTheNumberModuloTenThousandAndLogsIt) {
    const struct {
        const char* typed;
        Bytes frame;
        const char* logged;
    } cases[] = {
        {"7", {0xE1, 0x00, 0x07}, "Set watchdog device No. : 0007!"},
        {"12345", {0xE1, 0x09, 0x29}, "Set watchdog device No. : 2345!"},
        {"abc", {0xE1, 0x00, 0x00}, "Set watchdog device No. : 0000!"},
        {"12a", {0xE1, 0x00, 0x00}, "Set watchdog device No. : 0000!"},
        {"-5", {0xE1, 0x00, 0xFB}, "Set watchdog device No. : -005!"},
        {"99999999999", {0xE1, 0x00, 0x00}, "Set watchdog device No. : 0000!"},
    };
    for (const auto& k : cases) {
        Controls c;
        c.LinkBoard();
        c.dialog.TypeText(ctl::kDeviceNumberEdit, k.typed);
        // A non-zero counter, so that the click's reset to 0 shows.
        c.state().tick.cycleCounter = 11;
        ASSERT_TRUE(c.dialog.Click(ctl::kSetDeviceNumber));
        EXPECT_EQ(c.Sent(), k.frame) << k.typed;
        EXPECT_NE(c.Log().find(std::string("] : ") + k.logged + "\r\n"), std::string::npos) << k.typed;
        EXPECT_EQ(c.state().tick.cycleCounter, 0);
    }
}

TEST(SettingsControls, ResetNowLogsBeforeItSendsAlsoWithoutABoard) {
    Controls linked;
    FakeBoard& board = linked.LinkBoard();
    bool loggedFirst = false;
    // Checks the log file before passing the bytes on to the board model, so it records whether
    // the line was written first.
    linked.serial.Port("COM1").onWrite = [&](const std::uint8_t* bytes, std::size_t n) {
        loggedFirst = ScratchFolder::Read("RunLog.txt").find("Reset the system now!\r\n") != std::string::npos;
        board.model.ReceiveSerial(bytes, n, linked.clock.ms);
    };
    linked.dialog.Click(ctl::kResetNow);
    EXPECT_EQ(linked.Sent(), Bytes{0xFF});
    EXPECT_TRUE(loggedFirst) << "the line is in the file before the board hears 255";
    EXPECT_EQ(board.Count(RecordKind::ResetNow), 1u);

    // With no board linked, the click still logs the line.
    Controls alone;
    alone.dialog.Click(ctl::kResetNow);
    EXPECT_NE(alone.Log().find("Reset the system now!"), std::string::npos);
}

TEST(SettingsControls, HiddenDisableAndTheLinkButton) {
    Controls c;
    c.LinkBoard();
    c.dialog.Click(ctl::kDisableWatchdog);
    // The hidden disable control sends the single byte 0xFD.
    EXPECT_EQ(c.Sent(), Bytes{0xFD});
    c.dialog.Click(ctl::kMakerLink);
    EXPECT_EQ(c.shell.opened, std::vector<std::string>{"https://torvik.example.com"});
}

}  // namespace
}  // namespace torvik::testing
