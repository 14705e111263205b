// The agent window: the service's state on its controls, its settings and buttons
// sent to the service, its looks at this session's windows, and its close.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeAgentChannel.h"
#include "FakeClock.h"
#include "FakeDesktop.h"
#include "FakeDialog.h"
#include "FakeProcessLauncher.h"
#include "FakeStartupShortcut.h"
#include "ScratchFolder.h"
#include "app/AgentDlg.h"
#include "app/AgentMirror.h"
#include "app/AgentTexts.h"
#include "app/WindowCommands.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

// Only text and enabled are set; every other member keeps the ControlState default.
ControlState TextState(const std::string& text, bool enabled = true) {
    ControlState state;
    state.text = text;
    state.enabled = enabled;
    return state;
}
ControlState CheckState(int check) {
    ControlState state;
    state.check = check;
    return state;
}
// The range 10 to 1270 matches the timeout slider's range in the Mirror fixture, so positions 200
// and 600 are both inside it.
ControlState SliderState(int pos) {
    ControlState state;
    state.sliderMin = 10;
    state.sliderMax = 1270;
    state.sliderPos = pos;
    return state;
}

// The service's values of the eight settings.
std::vector<std::pair<int, ControlState>> ServiceSettings() {
    // There are two sliders, two edits and four checks, which are the counts the first full
    // exchange is expected to send back.
    return {{ctl::kTimeoutSlider, SliderState(200)},     {ctl::kDaysSlider, SliderState(30)},
            {ctl::kWebsiteEdit, TextState("example.org")}, {ctl::kProgramEdit, TextState("Miner")},
            {ctl::kVideoCardCheck, CheckState(1)},        {ctl::kShowTimeCheck, CheckState(0)},
            {ctl::kShowCardsCheck, CheckState(1)},        {ctl::kSoundCheck, CheckState(1)}};
}

// full marks the reply as a snapshot of all settings. mayEdit says whether this user may change
// the settings.
AgentReply Reply(std::uint64_t version, bool mayEdit, bool full) {
    AgentReply reply;
    reply.version = version;
    reply.mayEdit = mayEdit;
    reply.full = full;
    return reply;
}

// ---- The mirror on its own ----------------------------------------------------

struct Mirror {
    // The slider ranges are set before any Apply, so the service's positions (200 and 30) and the
    // user's 600 all fit. The days maximum of 99 still admits 30.
    FakeDialog dialog;
    AgentMirror mirror{dialog};
    Mirror() {
        dialog.SetSliderRangeMin(ctl::kTimeoutSlider, 10, true);
        dialog.SetSliderRangeMax(ctl::kTimeoutSlider, 1270, true);
        dialog.SetSliderRangeMax(ctl::kDaysSlider, 99, true);
    }
    // What the user has on the settings controls.
    void UserValues() {
        // Each value differs from ServiceSettings (600 against 200, a typed site, sound 0 against
        // 1), so each check shows whose value the control holds.
        dialog.SetSliderPos(ctl::kTimeoutSlider, 600);
        dialog.SetItemText(ctl::kWebsiteEdit, "typed.example");
        dialog.SetCheck(ctl::kSoundCheck, 0);
    }
};

// The service's display controls (status, log, enabled state, visibility, labels) are written to
// the dialog. The controls that belong to this window keep their local contents even when the
// reply carries empty copies. kSetDeviceNumber takes only its enabled state from the reply and
// keeps its local caption.
TEST(AgentMirror, DisplayControlsFollowTheServiceAndTheWindowsOwnStayAsTheyAre) {
    Mirror m;
    m.dialog.AddListString(ctl::kProcessList, "Notepad");
    m.dialog.SetItemText(ctl::kDeviceNumberEdit, "12");
    m.dialog.SetItemText(ctl::kHelpText, "help");
    m.dialog.SetItemText(ctl::kSetDeviceNumber, "set");
    AgentReply reply = Reply(5, true, false);
    reply.controls = {{ctl::kStatusLine, TextState("Linked on COM3")},
                      {ctl::kLog, TextState("line one\r\nline two\r\n")},
                      {ctl::kFind, TextState("Find", false)},
                      {ctl::kTimeoutLabel, TextState("200")},
                      // the service's own copies of what is this window's
                      {ctl::kProcessList, ControlState{}},
                      {ctl::kDeviceNumberEdit, TextState("")},
                      {ctl::kHelpText, TextState("")},
                      {ctl::kSetDeviceNumber, TextState("", false)},  // the service never gave it a caption
                      {ctl::kSave, TextState("Save", true)}};
    ControlState hidden = TextState("Test");
    hidden.visible = false;
    reply.controls.emplace_back(ctl::kWebsiteTest, hidden);
    m.mirror.Apply(reply);

    EXPECT_EQ(m.dialog.GetItemText(ctl::kStatusLine), "Linked on COM3");
    EXPECT_EQ(m.dialog.GetItemText(ctl::kLog), "line one\r\nline two\r\n");
    EXPECT_TRUE(m.dialog.control(ctl::kLog).scrolledToEnd);
    EXPECT_FALSE(m.dialog.IsItemEnabled(ctl::kFind));
    EXPECT_FALSE(m.dialog.IsItemVisible(ctl::kWebsiteTest));
    EXPECT_EQ(m.dialog.GetItemText(ctl::kTimeoutLabel), "200");
    EXPECT_EQ(m.dialog.GetListCount(ctl::kProcessList), 1);
    EXPECT_EQ(m.dialog.GetItemText(ctl::kDeviceNumberEdit), "12");
    EXPECT_EQ(m.dialog.GetItemText(ctl::kHelpText), "help");
    EXPECT_FALSE(m.dialog.IsItemEnabled(ctl::kSetDeviceNumber));
    EXPECT_EQ(m.dialog.GetItemText(ctl::kSetDeviceNumber), "set") << "a button's caption is the agent's own";

    // The log unchanged: it is not scrolled back to its end (the user may be reading it).
    m.dialog.control(ctl::kLog).scrolledToEnd = false;
    // The same log text under a new version leaves scrolledToEnd false, so the log is scrolled
    // only when its text changes.
    reply.version = 6;
    reply.controls = {{ctl::kLog, TextState("line one\r\nline two\r\n")}};
    m.mirror.Apply(reply);
    EXPECT_FALSE(m.dialog.control(ctl::kLog).scrolledToEnd);
}

// The settings take the service's values only on a snapshot or when the user may not edit. Their
// enabled state follows mayEdit alone, whether or not the reply is full.
TEST(AgentMirror, SettingsFollowTheServiceOnlyOnASnapshotOrWhenTheUserMayNotEdit) {
    struct Case {
        const char* name;
        bool mayEdit, full;
        bool follows, enabled;
    };
    const Case cases[] = {
        {"editing: an echo leaves the user's values", true, false, false, true},  // but not their greying
        {"snapshot", true, true, true, true},
        {"read-only", false, false, true, false},
        {"read-only snapshot", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mirror m;
        m.UserValues();
        AgentReply reply = Reply(9, c.mayEdit, c.full);
        reply.controls = ServiceSettings();
        m.mirror.Apply(reply);
        EXPECT_EQ(m.dialog.GetSliderPos(ctl::kTimeoutSlider), c.follows ? 200 : 600);
        EXPECT_EQ(m.dialog.GetItemText(ctl::kWebsiteEdit), c.follows ? "example.org" : "typed.example");
        EXPECT_EQ(m.dialog.GetCheck(ctl::kSoundCheck), c.follows ? 1 : 0);
        EXPECT_EQ(m.mirror.ReadOnly(), !c.mayEdit);
        // kAgentSettings lists the setting controls whose greying the mirror manages.
        for (const SettingControl& s : kAgentSettings) EXPECT_EQ(m.dialog.IsItemEnabled(s.id), c.enabled) << s.id;
        if (!c.mayEdit) {
            EXPECT_FALSE(m.dialog.IsItemEnabled(ctl::kSave));
        }
    }
}

// The reply carries no controls, so the greying comes from mayEdit alone. A later reply that
// allows editing enables the settings again.
TEST(AgentMirror, ReadOnlyGreysTheSettingsEvenWhenNoneChanged) {
    Mirror m;
    m.mirror.Apply(Reply(3, false, false));
    for (const SettingControl& s : kAgentSettings) EXPECT_FALSE(m.dialog.IsItemEnabled(s.id)) << s.id;
    m.mirror.Apply(Reply(4, true, false));  // the user may edit again
    for (const SettingControl& s : kAgentSettings) EXPECT_TRUE(m.dialog.IsItemEnabled(s.id)) << s.id;
}

// The second reply omits kTestMessageCommand, yet the menu still holds three commands: entries are
// appended once and are not removed later. Their enabled and checked marks follow each reply.
// Apply returns true for the reply that added entries and false for the one that only updated
// them.
TEST(AgentMirror, MenuEntriesAreAppendedOnceInTheServicesOrderThenKeptInStep) {
    Mirror m;
    AgentReply reply = Reply(1, true, true);
    reply.menu = {{kTestMessageCommand, "Send a test message", false, true},
                  {kPauseCommand, "Pause 30 minutes", false, true},
                  {kResumeCommand, "Resume", false, false}};
    EXPECT_TRUE(m.mirror.Apply(reply));
    reply.version = 2;
    reply.menu = {{kPauseCommand, "Pause 30 minutes", false, false}, {kResumeCommand, "Resume", true, true}};
    EXPECT_FALSE(m.mirror.Apply(reply));
    EXPECT_EQ(m.dialog.systemMenuCommands(), (std::vector<int>{kTestMessageCommand, kPauseCommand, kResumeCommand}));
    EXPECT_FALSE(m.dialog.systemMenuEnabled(kPauseCommand));
    EXPECT_TRUE(m.dialog.systemMenuEnabled(kResumeCommand));
    EXPECT_TRUE(m.dialog.systemMenuChecked(kResumeCommand));
    // Only entries that came from the service count as its commands; the window's own About entry
    // does not.
    EXPECT_TRUE(m.mirror.IsServiceCommand(kPauseCommand));
    EXPECT_FALSE(m.mirror.IsServiceCommand(kAboutCommand));
}

// ---- The agent window ---------------------------------------------------------

struct Agent {
    // config.inf is written before RunModal, so the window starts in the requested language, which
    // the close-question test relies on.
    ScratchFolder folder;
    FakeDialog dialog;
    FakeClock clock;
    FakeAgentChannel channel;
    FakeWindowList windows;
    FakeStartupShortcut startupShortcut;
    FakeShell shell;
    FakeProcessLauncher launcher;
    AgentDlg window{AgentPorts{dialog, clock, channel, windows, startupShortcut, shell, launcher}, "0123456789abcdef"};

    explicit Agent(LanguageIndex language = kEnglish) {
        ScratchFolder::Write("config.inf", "language=" + std::to_string(static_cast<int>(language)) + ";\r\n");
        dialog.RunModal(window);
    }
    ~Agent() { windows.Release(); }

    // The service answers the request out; the next tick takes it and sends the next.
    void Answer(const AgentReply& reply) {
        // The reply is queued for the request already out, and the timer tick takes it and sends
        // the next request. Afterwards, channel.last() is the request built after this reply was
        // applied.
        channel.Answer(reply);
        dialog.Timer();
    }
    // The first exchange: a whole snapshot of the service's settings and menu.
    void Connect(bool mayEdit = true) {
        // Version 10 is a full snapshot. Giving kSetDeviceNumber a caption stands for a linked
        // board.
        AgentReply reply = Reply(10, mayEdit, true);
        reply.controls = ServiceSettings();
        reply.controls.emplace_back(ctl::kStatusLine, TextState("Linked on COM3"));
        reply.controls.emplace_back(ctl::kSetDeviceNumber, TextState("set"));  // the board is linked
        reply.menu = {{kPauseCommand, "Pause 30 minutes", false, true}, {kResumeCommand, "Resume", false, false}};
        Answer(reply);
    }
    // Ticks until `done` holds (the window titles are read on a worker); false after 5 s.
    template <typename Done>
    bool TickUntil(Done done, const AgentReply& reply = Reply(11, true, false)) {
        // 500 rounds of 10 ms make the 5 s limit. Each round answers again with the same reply, so
        // the tick never waits on an empty channel while the worker reads the titles.
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            channel.Answer(reply);
            dialog.Timer();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    std::vector<unsigned long long> ActNumbers() const {
        std::vector<unsigned long long> numbers;
        for (const AgentAct& act : channel.last().acts) numbers.push_back(act.number);
        return numbers;
    }
};

// At construction, the first request goes out at once with seen 0 and no settings, and the tick
// timer runs every 500 ms. After the snapshot, seen echoes version 10, and the next request sends
// all eight settings (2 texts, 4 checks, 2 sliders). After a plain echo, only the user's own
// changes are sent.
TEST(AgentWindow, SendsNoSettingsBeforeTheSnapshotThenAllOnceThenOnlyWhatChanged) {
    Agent a;
    ASSERT_EQ(a.channel.sent.size(), 1u);  // the first exchange goes out at once
    EXPECT_EQ(a.channel.last().agentId, "0123456789abcdef");
    EXPECT_EQ(a.channel.last().seen, 0u);
    EXPECT_TRUE(a.channel.last().texts.empty());
    EXPECT_TRUE(a.channel.last().checks.empty());
    EXPECT_EQ(a.dialog.timers().at(kTickTimerId), 500u);

    a.Connect();
    EXPECT_EQ(a.dialog.GetItemText(ctl::kWebsiteEdit), "example.org");
    EXPECT_EQ(a.channel.last().seen, 10u);
    EXPECT_EQ(a.channel.last().texts.size(), 2u);  // all eight at the first exchange
    EXPECT_EQ(a.channel.last().checks.size(), 4u);
    EXPECT_EQ(a.channel.last().sliders.size(), 2u);

    a.Answer(Reply(11, true, false));
    EXPECT_TRUE(a.channel.last().texts.empty());
    EXPECT_TRUE(a.channel.last().checks.empty());
    EXPECT_TRUE(a.channel.last().sliders.empty());

    a.dialog.TypeText(ctl::kWebsiteEdit, "new.example");
    a.dialog.Click(ctl::kSoundCheck);
    a.dialog.DragSlider(ctl::kDaysSlider, 7);
    EXPECT_EQ(a.dialog.GetItemText(ctl::kDaysLabel), "7");
    a.channel.Silence();  // the request with the changes is lost: they go again
    a.dialog.Timer();
    a.Answer(Reply(12, true, false));
    // The second-to-last request is the one reply 12 answered. It still holds all three edits,
    // because the lost request was never acknowledged.
    EXPECT_EQ(a.channel.sent[a.channel.sent.size() - 2].texts,
              (std::vector<std::pair<int, std::string>>{{ctl::kWebsiteEdit, "new.example"}}));
    const AgentRequest& carried = a.channel.sent[a.channel.sent.size() - 2];
    EXPECT_EQ(carried.checks, (std::vector<std::pair<int, int>>{{ctl::kSoundCheck, 0}}));
    EXPECT_EQ(carried.sliders, (std::vector<std::pair<int, int>>{{ctl::kDaysSlider, 7}}));
    EXPECT_TRUE(a.channel.last().texts.empty());  // answered: the service has them
}

// While the channel is busy, further ticks add nothing; only the first request is ever sent.
TEST(AgentWindow, ABusyLinkGetsNoSecondRequest) {
    Agent a;
    a.channel.busy = true;
    for (int i = 0; i < 3; ++i) a.dialog.Timer();
    EXPECT_EQ(a.channel.sent.size(), 1u);
}

// Acts are numbered in the order of the user's actions, reset before pause. While the service is
// silent, the status line says so, seen falls back to 0, and both acts are still carried. Once
// actsDone reaches the reset's number, only the pause goes on. Once it reaches the pause's number,
// nothing remains.
TEST(AgentWindow, AnActIsResentUntilTheServiceHasDoneItAndWaitsWhileItDoesNotAnswer) {
    Agent a;
    a.Connect();
    a.dialog.Click(ctl::kResetNow);
    a.dialog.SystemCommand(kPauseCommand);
    a.dialog.Timer();  // the request out is not answered yet: the acts wait for the next
    a.Answer(Reply(11, true, false));
    ASSERT_EQ(a.channel.last().acts.size(), 2u);
    const AgentAct reset = a.channel.last().acts[0], pause = a.channel.last().acts[1];
    EXPECT_EQ(reset.kind, AgentAct::Kind::Command);
    EXPECT_EQ(reset.id, ctl::kResetNow);
    EXPECT_EQ(reset.code, notify::kButtonClicked);
    EXPECT_EQ(pause.kind, AgentAct::Kind::SysCommand);
    EXPECT_EQ(pause.id, kPauseCommand);
    EXPECT_LT(reset.number, pause.number);

    a.channel.Silence();
    a.dialog.Timer();
    EXPECT_EQ(a.dialog.GetItemText(ctl::kStatusLine), "The service does not answer.");
    EXPECT_FALSE(a.window.ServiceAnswers());
    EXPECT_EQ(a.ActNumbers(), (std::vector<unsigned long long>{reset.number, pause.number}));
    EXPECT_EQ(a.channel.last().seen, 0u);  // everything anew once it answers

    AgentReply back = Reply(20, true, true);
    back.controls = {{ctl::kStatusLine, TextState("Linked on COM3")}};
    back.actsDone = reset.number;
    a.Answer(back);
    EXPECT_EQ(a.dialog.GetItemText(ctl::kStatusLine), "Linked on COM3");
    EXPECT_EQ(a.ActNumbers(), (std::vector<unsigned long long>{pause.number}));
    AgentReply done = Reply(21, true, false);
    done.actsDone = pause.number;
    a.Answer(done);
    EXPECT_TRUE(a.channel.last().acts.empty());
}

// About, Start with Windows and the maker link act locally and put no act in the request. A
// command the window does not know is left unhandled for the system.
TEST(AgentWindow, TheWindowsOwnEntriesStayLocalAndUnknownCommandsGoToTheSystem) {
    Agent a;
    a.Connect();
    a.dialog.SystemCommand(kAboutCommand);
    a.dialog.SystemCommand(kStartWithWindowsCommand);
    EXPECT_FALSE(a.dialog.SystemCommand(0xF060).handled);  // SC_CLOSE: the system's own
    a.dialog.Click(ctl::kMakerLink);
    a.Answer(Reply(11, true, false));
    EXPECT_TRUE(a.channel.last().acts.empty());
    EXPECT_EQ(a.dialog.aboutBoxRuns(), 1);
    EXPECT_TRUE(a.startupShortcut.exists);
    EXPECT_TRUE(a.dialog.systemMenuChecked(kStartWithWindowsCommand));
    EXPECT_EQ(a.shell.opened.size(), 1u);
    // About comes last, below the service's entries.
    EXPECT_EQ(a.dialog.systemMenuCommands().back(), kAboutCommand);
}

// The typed device number travels in texts next to the act, although the device-number edit is not
// one of the eight settings.
TEST(AgentWindow, SetDeviceNumberCarriesTheTypedNumber) {
    Agent a;
    a.Connect();
    a.dialog.TypeText(ctl::kDeviceNumberEdit, "42");
    a.dialog.Click(ctl::kSetDeviceNumber);
    a.Answer(Reply(11, true, false));
    ASSERT_EQ(a.channel.last().acts.size(), 1u);
    EXPECT_EQ(a.channel.last().acts[0].id, ctl::kSetDeviceNumber);
    EXPECT_EQ(a.channel.last().texts, (std::vector<std::pair<int, std::string>>{{ctl::kDeviceNumberEdit, "42"}}));
}

// The snapshot leaves Save disabled, and a local edit enables it. Save stays enabled after the
// click until a reply both acknowledges the act and sends Save disabled.
TEST(AgentWindow, SaveSendsTheEditsAndStaysEnabledUntilTheServiceHasSaved) {
    Agent a;
    a.Connect();
    EXPECT_FALSE(a.dialog.IsItemEnabled(ctl::kSave));  // the snapshot is no edit of the user's
    a.dialog.TypeText(ctl::kProgramEdit, "Rig");
    EXPECT_TRUE(a.dialog.IsItemEnabled(ctl::kSave));
    a.dialog.Click(ctl::kSave);
    a.Answer(Reply(11, true, false));
    const AgentRequest saving = a.channel.last();
    ASSERT_EQ(saving.acts.size(), 1u);
    EXPECT_EQ(saving.acts[0].id, ctl::kSave);
    EXPECT_EQ(saving.texts, (std::vector<std::pair<int, std::string>>{{ctl::kProgramEdit, "Rig"}}));
    a.Answer(Reply(12, true, false));
    EXPECT_TRUE(a.dialog.IsItemEnabled(ctl::kSave));  // not done yet
    AgentReply saved = Reply(13, true, false);
    saved.actsDone = saving.acts[0].number;
    saved.controls = {{ctl::kProgramEdit, TextState("Rig")}, {ctl::kSave, TextState("Save", false)}};
    a.Answer(saved);
    EXPECT_FALSE(a.dialog.IsItemEnabled(ctl::kSave));
    EXPECT_TRUE(a.channel.last().acts.empty());
}

// With mayEdit false, the settings and Save are greyed and no settings are sent. Values the
// service changes still appear on the controls.
TEST(AgentWindow, AUserWhoMayNotEditSeesTheSettingsReadOnlyAndSendsNone) {
    Agent a;
    a.Connect(false);
    EXPECT_FALSE(a.dialog.IsItemEnabled(ctl::kWebsiteEdit));
    EXPECT_FALSE(a.dialog.IsItemEnabled(ctl::kSave));
    EXPECT_TRUE(a.channel.last().texts.empty());
    AgentReply changed = Reply(11, false, false);
    changed.controls = {{ctl::kWebsiteEdit, TextState("other.example")}};
    a.Answer(changed);
    EXPECT_EQ(a.dialog.GetItemText(ctl::kWebsiteEdit), "other.example");
    EXPECT_TRUE(a.channel.last().texts.empty());
    a.dialog.Click(ctl::kSave);  // disabled: nothing happens
    EXPECT_TRUE(a.channel.last().acts.empty());
}

// The reply asks for look 7 of "Miner". The window answers from its own window list with the same
// look number and app name, plus whether the window is present and hung.
TEST(AgentWindow, ALookIsAnsweredFromThisSessionsWindows) {
    struct Case {
        const char* name;
        std::vector<FakeWindowList::Window> windows;
        bool present, hung;
    };
    const Case cases[] = {
        {"running", {{"Notepad"}, {"Miner"}}, true, false},
        {"missing", {{"Notepad"}}, false, false},
        {"frozen", {{"Miner", true, false, false, true}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Agent a;
        a.windows.windows = c.windows;
        a.Connect();
        AgentReply asks = Reply(11, true, false);
        asks.wantedLook = 7;
        asks.wantedApp = "Miner";
        a.Answer(asks);
        ASSERT_TRUE(a.TickUntil([&] { return a.channel.last().look.has_value(); }, asks));
        const AgentLook look = *a.channel.last().look;
        EXPECT_EQ(look.look, 7u);
        EXPECT_EQ(look.appName, "Miner");
        EXPECT_EQ(look.present, c.present);
        EXPECT_EQ(look.hung, c.hung);
    }
}

TEST(AgentWindow, AddListsThisSessionsWindowsAndThePickGoesToTheServiceAsAnEdit) {
    Agent a;
    a.windows.Add("Miner");
    a.windows.Add("Notepad");
    a.Connect();
    a.dialog.Click(ctl::kAddProgram);
    ASSERT_TRUE(a.TickUntil([&] { return a.dialog.GetListCount(ctl::kProcessList) == 2; }));
    // The service's own listing, empty, does not wipe it.
    AgentReply reply = Reply(12, true, false);
    reply.controls = {{ctl::kProcessList, ControlState{}}};
    a.Answer(reply);
    ASSERT_EQ(a.dialog.GetListCount(ctl::kProcessList), 2);
    a.dialog.PickListLine(ctl::kProcessList, 1);
    EXPECT_EQ(a.dialog.GetItemText(ctl::kProgramEdit), "Notepad");
    a.Answer(Reply(13, true, false));
    EXPECT_EQ(a.channel.last().texts, (std::vector<std::pair<int, std::string>>{{ctl::kProgramEdit, "Notepad"}}));
}

// Run 1 is launched once, and seeing the same number again under version 12 launches nothing.
// After the snapshot with version 2, below the last one, run 1 is launched a second time.
TEST(AgentWindow, TheMinersRestartRunsOnceInThisSession) {
    Agent a;
    a.Connect();
    AgentReply reply = Reply(11, true, false);
    reply.runs = {{1, "C:\\miner\\start.bat"}};
    a.Answer(reply);
    reply.version = 12;
    a.Answer(reply);  // the same number again
    EXPECT_EQ(a.launcher.launched, (std::vector<std::string>{"C:\\miner\\start.bat"}));
    // A new run of the service counts from 1 again.
    AgentReply restarted = Reply(2, true, true);
    restarted.runs = {{1, "C:\\miner\\start.bat"}};
    a.Answer(restarted);
    EXPECT_EQ(a.launcher.launched.size(), 2u);
}

// In both languages, the first close asks the question, and with answerYes unset the window stays
// open and sends no bye. The second close, answered yes, ends the dialog. Its last request says
// bye and still carries the reset act that was not done yet.
TEST(AgentWindow, TheCloseQuestionSaysTheFeedingGoesOnAndYesSaysGoodbye) {
    for (const LanguageIndex language : {kEnglish, kChinese}) {
        Agent a(language);
        a.Connect();
        a.dialog.Click(ctl::kResetNow);
        a.dialog.Close();
        ASSERT_EQ(a.dialog.questions.size(), 1u);
        EXPECT_EQ(a.dialog.questions[0].text, TextOf(AgentText::CloseQuestion, language));
        EXPECT_FALSE(a.dialog.ended());
        EXPECT_FALSE(a.channel.last().bye);

        a.dialog.answerYes = true;
        a.dialog.Close();
        EXPECT_TRUE(a.dialog.ended());
        EXPECT_TRUE(a.channel.last().bye);
        EXPECT_EQ(a.channel.last().acts.size(), 1u);  // what was not done yet goes with it
    }
    EXPECT_NE(std::string(TextOf(AgentText::CloseQuestion, kEnglish)).find("goes on feeding the board"),
              std::string::npos);
}

}  // namespace
}  // namespace torvik::testing
