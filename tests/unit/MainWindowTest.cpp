/*
 * Drives the main monitor window through FakeProcess fakes for the dialog, serial ports, clock and
 * Startup shortcut. MainWindow names COM3 with no board behind it, while LinkedWindow attaches a
 * FakeBoard and ticks until the link connects. Start() must run before the dialog is inspected,
 * and settings changed through state() afterwards take effect on later ticks. The tests cover
 * start-up (system menu, command ids, icons, timer, sliders, placement, focus), the four ways of
 * closing with and without a board, the Start with Windows entry and its shortcut, minimised
 * painting, the application entry point and the status panel's running count.
 */
#include <gtest/gtest.h>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "app/MonitorApp.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;

struct MainWindow : FakeProcess {
    // Only COM3 is named among the fake ports, and no board answers on it, so no link ever forms.
    MainWindow() { serial.Port("COM3"); }
};

// A window that has found a simulated board on COM3 and feeds it.
struct LinkedWindow : FakeProcess {
    // The board shares the process clock, so time moved on by Tick reaches it too.
    FakeBoard board{clock};
    // The board goes on the port before Start so the window can find it; language is set after
    // Start so it overrides the loaded config; up to 40 ticks are given for the link, and tests
    // that need it assert connected.
    explicit LinkedWindow(LanguageIndex language = kEnglish) {
        board.OnSerial(serial.Port("COM3"));
        Start();
        state().settings.language = language;
        for (int i = 0; i < 40 && !link().connected; ++i) Tick();
    }
    // The entry count written to COM3 so far, compared before and after closing to prove nothing
    // more was sent.
    std::size_t Written() { return serial.Port("COM3").written.size(); }
};

// Each way of closing carries the result the dialog must end with: Enter in an edit ends as OK,
// the other three as Cancel.
struct CloseWay {
    const char* name;
    void (*close)(FakeDialog&);
    int result;
};
const CloseWay kCloseWays[] = {
    {"close box", [](FakeDialog& d) { d.Close(); }, ctl::kCancel},
    {"system menu close", [](FakeDialog& d) { d.SystemCommand(0xF060); }, ctl::kCancel},
    {"enter in an edit", [](FakeDialog& d) { d.PressEnter(); }, ctl::kOk},
    {"escape", [](FakeDialog& d) { d.PressEscape(); }, ctl::kCancel},
};

TEST(MainWindow, StartUpAddsTheAboutEntryIconsSlidersTimerAndDisablesSave) {
    MainWindow m;
    m.Start();
    EXPECT_EQ(m.dialog.systemMenu(),
              (std::vector<std::string>{"", "Start with Windows", "Pause supervision for 30 minutes",
                                        "Resume supervision", "", "关于 Quellon(&A)..."}));
    // Separators read as -1; the entry ids 32, 64, 80 and 16 are multiples of 16, since the low
    // four bits of a system command belong to the system.
    EXPECT_EQ(m.dialog.systemMenuCommands(), (std::vector<int>{-1, 32, 64, 80, -1, 16}));
    EXPECT_EQ(m.dialog.bigIcon(), m.window.windowIcon());
    EXPECT_EQ(m.dialog.smallIcon(), m.window.windowIcon());
    EXPECT_NE(m.window.windowIcon(), 0u);
    // Exactly one timer: id 100 with a period of 500.
    EXPECT_EQ(m.dialog.timers(), (std::map<int, unsigned>{{100, 500}}));
    EXPECT_FALSE(m.dialog.IsItemEnabled(ctl::kSave));

    struct SliderCase {
        int id, min, max, step;
    };
    // The timeout slider runs 10 to 1270 in steps of 10, the days slider 0 to 99 in steps of 1;
    // tic, line and page sizes all equal the step, so every keyboard or page move lands on a
    // multiple.
    for (const SliderCase& s : {SliderCase{ctl::kTimeoutSlider, 10, 1270, 10}, SliderCase{ctl::kDaysSlider, 0, 99, 1}}) {
        const FakeControl& c = m.dialog.control(s.id);
        EXPECT_EQ(c.sliderMin, s.min) << s.id;
        EXPECT_EQ(c.sliderMax, s.max) << s.id;
        EXPECT_EQ(c.ticFrequency, s.step) << s.id;
        EXPECT_EQ(c.lineSize, s.step) << s.id;
        EXPECT_EQ(c.pageSize, s.step) << s.id;
    }
}

TEST(MainWindow, StartsNarrowAtOneOneAndFiveHundredHighWithThePaneCutOff) {
    MainWindow m;
    // Measured where the window is created, before the move.
    const int listLeftAtCreation = m.dialog.GetItemScreenRect(ctl::kProcessList).left;
    m.Start();
    const Rect window = m.dialog.GetWindowRect();
    EXPECT_EQ(window.left, 1);
    EXPECT_EQ(window.top, 1);
    EXPECT_EQ(window.height(), 500);
    // The width is the list's creation-time left edge minus 2, so the right edge stops short of
    // the process list and the pane starts hidden.
    EXPECT_EQ(window.width(), listLeftAtCreation - 2);
    EXPECT_LT(window.right, m.dialog.GetItemScreenRect(ctl::kProcessList).left);
    EXPECT_FALSE(m.window.state().paneExpanded);
}

// With no system menu nothing is added; with no strings the about entry and its separator are left
// out, but the three other entries and the first separator remain.
TEST(MainWindow, AboutEntryIsLeftOutWithoutSystemMenuOrText) {
    MainWindow noMenu;
    noMenu.dialog.hasSystemMenu = false;
    noMenu.Start();
    EXPECT_TRUE(noMenu.dialog.systemMenu().empty());

    MainWindow noText;
    noText.dialog.strings.clear();
    noText.Start();
    EXPECT_EQ(noText.dialog.systemMenu(), (std::vector<std::string>{"", "Start with Windows",
                                                                     "Pause supervision for 30 minutes",
                                                                     "Resume supervision"}));
}

// Any command from 16 to 31 reaches the about entry because its low four bits are ignored; 15, 96
// and the system's own commands go to default handling.
TEST(MainWindow, SystemCommandsSixteenToThirtyOneOpenTheAboutBoxOthersGoToDefault) {
    MainWindow m;
    m.Start();
    for (unsigned command : {16u, 17u, 31u}) EXPECT_TRUE(m.dialog.SystemCommand(command).handled) << command;
    EXPECT_EQ(m.dialog.aboutBoxRuns(), 3);
    for (unsigned command : {96u, 15u, 0xF020u /* minimise */, 0xF010u /* move */})
        EXPECT_FALSE(m.dialog.SystemCommand(command).handled) << command;
    EXPECT_EQ(m.dialog.aboutBoxRuns(), 3);
}

TEST(MainWindow, WithNoBoardLinkedEveryWayOfClosingEndsAtOnceAndReleasesThePort) {
    for (const CloseWay& c : kCloseWays) {
        MainWindow m;
        m.Start();
        // The port is opened first so the test can see that closing releases it.
        ASSERT_TRUE(m.window.serialPort()->Open(3, 9600, 8, 1, 0, 1024, 1024));
        c.close(m.dialog);
        EXPECT_TRUE(m.dialog.questions.empty()) << c.name;
        EXPECT_TRUE(m.dialog.ended()) << c.name;
        EXPECT_EQ(m.dialog.endResult(), c.result) << c.name;
        EXPECT_EQ(m.window.serialPort(), nullptr) << c.name;
        EXPECT_TRUE(m.serial.OpenPorts().empty()) << c.name;
    }
}

TEST(MainWindow, WithABoardLinkedEveryWayOfClosingAsksInTheWindowsLanguageAndNoKeepsFeeding) {
    struct Language {
        LanguageIndex index;
        const char* title;
        const char* seconds;  // how the board's timeout reads in the question
    };
    for (const Language& language : {Language{kEnglish, "Close Torvik", " 180 seconds"},
                                     Language{kChinese, "关闭 Torvik", " 180 秒"}}) {
        for (const CloseWay& c : kCloseWays) {
            LinkedWindow w(language.index);
            ASSERT_TRUE(w.link().connected);
            // Dragged to 185: the board is fed 18 tens of seconds, and that is what it will wait.
            w.state().settings.timeoutSeconds = 185;
            const std::size_t feedsBefore = w.board.Count(RecordKind::Feed);
            // The hook runs while the question is open; at least 3 feeds across its six ticks show
            // the board is still fed during the modal question.
            w.dialog.whileAsking = [&w] {
                for (int i = 0; i < 6; ++i) w.Tick();  // the question's own loop runs the timer
            };
            c.close(w.dialog);
            ASSERT_EQ(w.dialog.questions.size(), 1u) << c.name;
            EXPECT_EQ(w.dialog.questions[0].title, language.title) << c.name;
            EXPECT_NE(w.dialog.questions[0].text.find(language.seconds), std::string::npos)
                << c.name << ": " << w.dialog.questions[0].text;
            EXPECT_FALSE(w.dialog.ended()) << c.name << ": No keeps the window";
            EXPECT_NE(w.window.serialPort(), nullptr) << c.name;
            EXPECT_GE(w.board.Count(RecordKind::Feed), feedsBefore + 3) << c.name << ": fed while asking";
            // Two more ticks after No must add at least one more feed.
            w.Tick();
            w.Tick();
            EXPECT_GE(w.board.Count(RecordKind::Feed), feedsBefore + 4) << c.name << ": and after No";
        }
    }
}

TEST(MainWindow, YesClosesLikeBeforeAndNothingMoreReachesTheBoard) {
    for (const CloseWay& c : kCloseWays) {
        LinkedWindow w;
        w.dialog.answerYes = true;
        const std::size_t written = w.Written();
        c.close(w.dialog);
        EXPECT_EQ(w.dialog.questions.size(), 1u) << c.name;
        EXPECT_TRUE(w.dialog.ended()) << c.name;
        EXPECT_EQ(w.dialog.endResult(), c.result) << c.name;
        // The port is released before the dialog ends, so no final byte reaches the board.
        EXPECT_EQ(w.window.serialPort(), nullptr) << c.name << ": released first";
        EXPECT_TRUE(w.serial.OpenPorts().empty()) << c.name;
        EXPECT_EQ(w.Written(), written) << c.name << ": nothing is sent on the way out";
    }
}

TEST(MainWindow, ACloseRequestWhileTheQuestionIsOpenAsksNothingMore) {
    LinkedWindow w;
    w.dialog.whileAsking = [&w] {
        // Close, Enter and Escape arrive while the first question is open; none opens another, and
        // the Yes set here answers that first question.
        w.dialog.answerYes = true;  // even a Yes-minded user gets one question per request
        w.dialog.Close();
        w.dialog.PressEnter();
        w.dialog.PressEscape();
    };
    w.dialog.Close();
    EXPECT_EQ(w.dialog.questions.size(), 1u);
    EXPECT_TRUE(w.dialog.ended()) << "the open question's Yes closes";
}

TEST(MainWindow, StartsWithTheFocusOnTheLogNotOnResetNow) {
    MainWindow m;
    m.Start();
    EXPECT_EQ(m.dialog.focusedItem(), ctl::kLog);
}

TEST(StartWithWindows, TheEntryIsInTheWindowsLanguageAndCheckedWhenTheShortcutIsThere) {
    struct Case {
        const char* config;
        bool shortcut;
        const char* entry;
        const char* pause;
        const char* resume;
    };
    for (const Case& c : {Case{"language=0;", false, "Start with Windows", "Pause supervision for 30 minutes",
                               "Resume supervision"},
                          Case{"language=0;", true, "Start with Windows", "Pause supervision for 30 minutes",
                               "Resume supervision"},
                          Case{"language=1;", true, "开机自动运行", "暂停监控30分钟", "恢复监控"}}) {
        MainWindow m;
        ScratchFolder::Write("config.inf", c.config);
        m.startupShortcut.exists = c.shortcut;
        m.Start();
        EXPECT_EQ(m.dialog.systemMenu(), (std::vector<std::string>{"", c.entry, c.pause, c.resume, "", "关于 Quellon(&A)..."}))
            << c.config;
        // The check mark mirrors whether the shortcut exists, and start-up neither creates nor
        // removes it.
        EXPECT_EQ(m.dialog.systemMenuChecked(32), c.shortcut) << c.config;
        EXPECT_EQ(m.startupShortcut.creates + m.startupShortcut.removes, 0) << "start-up only looks";
    }
}

TEST(StartWithWindows, ChoosingTheEntryTogglesTheShortcutAndTheCheckMarkShowsWhatIsThere) {
    struct Case {
        const char* name;
        bool before, failCreate, failRemove;
        bool after;
        const char* logLine;
    };
    const Case cases[] = {
        {"turn on", false, false, false, true, "Start with Windows: on"},
        {"turn off", true, false, false, false, "Start with Windows: off"},
        {"cannot create", false, true, false, false, "Start with Windows: the Startup shortcut could not be created"},
        {"cannot remove", true, false, true, true, "Start with Windows: the Startup shortcut could not be removed"},
    };
    for (const Case& c : cases) {
        MainWindow m;
        m.startupShortcut.exists = c.before;
        m.startupShortcut.failCreate = c.failCreate;
        m.startupShortcut.failRemove = c.failRemove;
        m.Start();
        // 32 | 3 is 35, still handled as entry 32 because the low four bits are masked, and it
        // does not open the about box.
        EXPECT_TRUE(m.dialog.SystemCommand(32 | 3).handled) << c.name << ": the low four bits are the system's";
        EXPECT_EQ(m.startupShortcut.exists, c.after) << c.name;
        EXPECT_EQ(m.dialog.systemMenuChecked(32), c.after) << c.name;
        // One create when it was off and one remove when it was on, counted even when the attempt
        // fails.
        EXPECT_EQ(m.startupShortcut.creates, c.before ? 0 : 1) << c.name;
        EXPECT_EQ(m.startupShortcut.removes, c.before ? 1 : 0) << c.name;
        const std::string log = m.Log();
        // Compares the end of the log, CRLF included, so the entry's line must be the last one
        // written.
        EXPECT_EQ(log.substr(log.size() - std::string(c.logLine).size() - 2), c.logLine + std::string("\r\n")) << c.name;
        EXPECT_EQ(m.dialog.aboutBoxRuns(), 0) << c.name;
    }
}

// After an upgrade the shortcut still starts the old copy in its own folder: the
// entry shows unchecked, one line says where it points, and choosing the entry
// points it here.
TEST(StartWithWindows, AShortcutToAnotherCopyShowsUncheckedAndChoosingTheEntryPointsItHere) {
    const std::string oldCopy = "C:\\Torvik-8.10\\Torvik.exe";
    struct Case {
        const char* config;
        bool unreadable;
        std::string line;
    };
    const Case cases[] = {
        {"language=0;", false, "Start with Windows points to " + oldCopy + "; choose the entry to point it here."},
        {"language=1;", false, "开机自动运行指向 " + oldCopy + "；选择此菜单项可改为指向本程序。"},
        {"language=0;", true, "Start with Windows points to ?; choose the entry to point it here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MainWindow m;
        ScratchFolder::Write("config.inf", c.config);
        m.startupShortcut.exists = true;
        m.startupShortcut.elsewhere = oldCopy;
        m.startupShortcut.unreadable = c.unreadable;
        m.Start();
        // A shortcut that starts another copy shows unchecked, because it does not start this one.
        EXPECT_FALSE(m.dialog.systemMenuChecked(32));
        const std::string log = m.Log();
        EXPECT_NE(log.find("] : " + c.line + "\r\n"), std::string::npos) << log;
        // The pointing line comes after the run's Start line, so it belongs to this run's lines.
        EXPECT_LT(log.find("] : Start...\r\n"), log.find(c.line)) << "among the run's lines, after its first";
        EXPECT_EQ(m.startupShortcut.creates + m.startupShortcut.removes, 0) << "start-up only looks";

        // Choosing the entry rewrites the shortcut: one create, no remove, and elsewhere is
        // cleared.
        m.dialog.SystemCommand(32);
        EXPECT_EQ(m.startupShortcut.creates, 1) << "rewritten, not removed";
        EXPECT_EQ(m.startupShortcut.removes, 0);
        EXPECT_TRUE(m.startupShortcut.exists && m.startupShortcut.elsewhere.empty());
        EXPECT_TRUE(m.dialog.systemMenuChecked(32));
        const std::string after = m.Log();
        // 24 is the length of "Start with Windows: on" (22) plus CRLF.
        EXPECT_EQ(after.substr(after.size() - 24), "Start with Windows: on\r\n");
        // Equal first and last positions mean the pointing line was written only once.
        EXPECT_EQ(after.find(c.line), after.rfind(c.line)) << "one line";
    }
}

TEST(MainWindow, MinimisedWindowPaintsItsIconCentredOtherwisePaintingIsDefault) {
    MainWindow m;
    m.Start();
    EXPECT_FALSE(m.dialog.Paint().handled);
    m.dialog.minimised = true;
    EXPECT_TRUE(m.dialog.Paint().handled);
    const Rect w = m.dialog.GetWindowRect();
    // The client area is the window less two frames, and less the caption in height.
    const int clientW = w.width() - 2 * FakeDialog::kFrame;
    const int clientH = w.height() - 2 * FakeDialog::kFrame - FakeDialog::kCaption;
    ASSERT_EQ(m.dialog.iconsPainted.size(), 1u);
    // A 32-pixel icon centred with rounding up: a client width of 100 gives (100 - 32 + 1) / 2 =
    // 34.
    EXPECT_EQ(m.dialog.iconsPainted[0].x, (clientW - 32 + 1) / 2);
    EXPECT_EQ(m.dialog.iconsPainted[0].y, (clientH - 32 + 1) / 2);
    EXPECT_EQ(static_cast<IconHandle>(m.dialog.QueryDragIcon().result), m.window.windowIcon());
}

TEST(MainWindow, TheApplicationRunsTheWindowAndReturnsFalse) {
    FakeProcess p;  // its own window object stays unstarted: the application makes one
    CMonitorApp app;
    // The application makes and starts its own window on the given dialog; timer 100 existing
    // afterwards shows it ran.
    EXPECT_FALSE(app.InitInstance(p.ports(), p.dialog));
    EXPECT_EQ(p.dialog.timers().count(100), 1u);
}

TEST(MainWindow, TicksCountSecondsAndShowThePanel) {
    MainWindow m;
    m.Start();
    m.window.state().settings.language = kEnglish;
    m.window.state().settings.restartDays = 7;
    // The panel is drawn before the count moves on, so the first tick shows zero running time; 168
    // H is 7 days times 24.
    m.dialog.Timer();
    const std::string first = m.dialog.GetItemText(ctl::kStatusPanel);
    EXPECT_EQ(first,
              "Date Of Last Boot : 2018-03-26 09:05:07\r\n"
              "Total Running Time : 00 H 00 M 00 S\r\n"
              "Scheduled Restart : 07 days , Remaining Time : 168 H 00 M 00 S\r\n"
              "Run Log(See In Runlog.txt)");
    m.dialog.Timer();
    EXPECT_EQ(m.dialog.GetItemText(ctl::kStatusPanel), first) << "the second tick starts with the same count";
    // Two ticks have added one second, so each second takes two ticks.
    EXPECT_EQ(m.window.state().tick.uptimeSeconds, 1);
    // At two ticks a second, 2 × 3661 more ticks move the panel to an hour, a minute and a second.
    for (int i = 0; i < 2 * 3661; ++i) m.dialog.Timer();
    EXPECT_NE(m.dialog.GetItemText(ctl::kStatusPanel).find("Total Running Time : 01 H 01 M 01 S"),
              std::string::npos);
}

}  // namespace
}  // namespace torvik::testing
