/*
 * Drives the dialog's side pane through a started FakeProcess and checks what its help buttons and
 * tabs do to the window's size and position, the visible page, the drawing order and the help
 * text. The Pane fixture starts the process, sets the language and lists two window titles. Its
 * helpers measure the window against the process list's screen rectangle, so Open and Closed are
 * widths relative to where the list sits rather than fixed numbers. Each help click toggles the
 * pane, and tab changes only swap pages. Adding a program opens the pane in a mode that help
 * clicks and list picks both respect.
 */
#include <gtest/gtest.h>

#include "FakeProcess.h"
#include "ui/ControlIds.h"
#include "ui/HelpTexts.h"

namespace torvik::testing {
namespace {

struct Pane : FakeProcess {
    // Start runs before the language is set, so only clicks made afterwards see the chosen
    // language.
    explicit Pane(LanguageIndex language = kEnglish) {
        Start();
        state().settings.language = language;
        // Two titles, so a filled process list holds exactly two lines.
        windows.Add("Miner");
        windows.Add("Notepad");
    }
    int Width() { return dialog.GetWindowRect().width(); }
    Rect List() { return dialog.GetItemScreenRect(ctl::kProcessList); }
    // Width of an open pane: the window reaches 8 pixels past the list's right edge.
    int Open() { return List().right + 8; }
    // Width of a closed pane: the window stops 4 pixels short of the list's left edge.
    int Closed() { return List().left - 4; }
    bool Visible(int id) { return dialog.IsItemVisible(id); }
    std::string Help() { return dialog.GetItemText(ctl::kHelpText); }
};

// The first help click also snaps the window back to (1, 1) with height 500 and shows the help
// page. Any later help click, for the same or another button, loads its text and toggles the pane.
TEST(SidePane, AnyHelpButtonOpensTheNextOneClosesWhicheverItIs) {
    Pane p;
    p.dialog.SetWindowPos(300, 200, 0, 0, kPosNoSize);  // dragged away by the user
    p.dialog.Click(ctl::kDaysHelp);
    EXPECT_EQ(p.dialog.GetWindowRect().left, 1);
    EXPECT_EQ(p.dialog.GetWindowRect().top, 1);
    EXPECT_EQ(p.Width(), p.Open());
    EXPECT_EQ(p.dialog.GetWindowRect().height(), 500);
    EXPECT_TRUE(p.state().paneExpanded);
    EXPECT_TRUE(p.Visible(ctl::kHelpText));
    EXPECT_FALSE(p.Visible(ctl::kProcessList));
    EXPECT_EQ(p.Help(), FindHelpText(ctl::kDaysHelp)->english);

    p.dialog.Click(ctl::kWebsiteHelp);  // another button: its text, and the pane closes
    EXPECT_EQ(p.Help(), FindHelpText(ctl::kWebsiteHelp)->english);
    EXPECT_EQ(p.Width(), p.Closed());
    EXPECT_FALSE(p.state().paneExpanded);
}

// Five help buttons clicked in turn toggle the pane each time, yet the list keeps both lines; only
// the timeout button clears it.
TEST(SidePane, OnlyTheTimeoutHelpEmptiesTheProcessList) {
    Pane p;
    p.dialog.Click(ctl::kAddProgram);
    p.SettleWorkers();  // the list fills once the titles are in
    ASSERT_EQ(p.dialog.GetListCount(ctl::kProcessList), 2);
    for (int id : {ctl::kDaysHelp, ctl::kWebsiteHelp, ctl::kProgramHelp, ctl::kVideoCardHelp, ctl::kUsageHelp})
        p.dialog.Click(id);
    EXPECT_EQ(p.dialog.GetListCount(ctl::kProcessList), 2);
    p.dialog.Click(ctl::kTimeoutHelp);
    EXPECT_EQ(p.dialog.GetListCount(ctl::kProcessList), 0);
}

// Adding a program widens the window and selects the list tab without setting paneExpanded. A help
// click then opens the pane as help's, and picks are ignored while pickingProgram stays set. Once
// the pane is closed, a pick fills the edit and ends picking.
TEST(SidePane, AddThenHelpKeepsItOpenAndPicksWaitUntilItIsClosed) {
    Pane p;
    p.dialog.Click(ctl::kAddProgram);
    p.SettleWorkers();  // the list fills once the titles are in
    EXPECT_EQ(p.Width(), p.Open());
    EXPECT_FALSE(p.state().paneExpanded);
    EXPECT_EQ(p.dialog.GetTabSelection(ctl::kTabs), 2);
    p.dialog.Click(ctl::kProgramHelp);
    EXPECT_EQ(p.Width(), p.Open()) << "help treats the pane as closed and opens it";
    EXPECT_TRUE(p.state().paneExpanded);
    p.dialog.SelectTab(ctl::kTabs, 2);
    EXPECT_TRUE(p.Visible(ctl::kProcessList));
    p.dialog.PickListLine(ctl::kProcessList, 0);
    EXPECT_EQ(p.dialog.GetItemText(ctl::kProgramEdit), "") << "no pick while the pane is help's";
    EXPECT_TRUE(p.state().pickingProgram);
    p.dialog.Click(ctl::kProgramHelp);  // closes it
    p.dialog.PickListLine(ctl::kProcessList, 0);
    EXPECT_EQ(p.dialog.GetItemText(ctl::kProgramEdit), "Miner");
    EXPECT_FALSE(p.state().pickingProgram);
    // After picking, the closed width is 8 short of the list, not the 4 that Closed measures.
    EXPECT_EQ(p.Width(), p.List().left - 8);
}

TEST(SidePane, HelpOnTheWiringTabShowsTheHelpTextButLeavesTheTabAndPicture) {
    Pane p;
    p.dialog.SelectTab(ctl::kTabs, 1);
    EXPECT_TRUE(p.Visible(ctl::kWiringPicture));
    EXPECT_FALSE(p.Visible(ctl::kProcessList));
    p.dialog.Click(ctl::kVideoCardHelp);
    EXPECT_EQ(p.dialog.GetTabSelection(ctl::kTabs), 1);
    EXPECT_TRUE(p.Visible(ctl::kWiringPicture));
    EXPECT_TRUE(p.Visible(ctl::kHelpText));
    EXPECT_TRUE(p.dialog.IsDrawnOver(ctl::kHelpText, ctl::kWiringPicture)) << "the text asked for is what is seen";
}

TEST(SidePane, TheShownPageGoesAboveTheTabControl) {
    Pane p;
    for (int tab : {1, 2, 0, 1}) {
        p.dialog.SelectTab(ctl::kTabs, tab);
        // Tab 0 shows the help text, tab 1 the wiring picture, tab 2 the process list.
        const int page = tab == 0 ? ctl::kHelpText : tab == 1 ? ctl::kWiringPicture : ctl::kProcessList;
        // The picture clips its siblings: under the tab control it would not show at all.
        EXPECT_TRUE(p.dialog.IsAbove(page, ctl::kTabs)) << tab;
    }
}

TEST(SidePane, HelpTextStaysOverThePictureWhateverRaisedThePictureBefore) {
    Pane p;
    p.dialog.SelectTab(ctl::kTabs, 1);
    p.dialog.BringItemToTop(ctl::kWiringPicture);  // as any earlier reorder may have left it
    ASSERT_FALSE(p.dialog.IsDrawnOver(ctl::kHelpText, ctl::kWiringPicture));
    p.dialog.Click(ctl::kDaysHelp);
    EXPECT_TRUE(p.dialog.IsDrawnOver(ctl::kHelpText, ctl::kWiringPicture));
}

// With the pane opened by help, switching through all three tabs changes only which page is
// visible; the window rectangle and paneExpanded stay as they were.
TEST(SidePane, TabsSwitchThePagesAndLeaveTheGeometry) {
    Pane p;
    p.dialog.Click(ctl::kUsageHelp);
    const Rect before = p.dialog.GetWindowRect();
    const struct {
        int tab;
        bool help, picture, list;
    } cases[] = {{1, false, true, false}, {2, false, false, true}, {0, true, false, false}};
    for (const auto& c : cases) {
        p.dialog.SelectTab(ctl::kTabs, c.tab);
        EXPECT_EQ(p.Visible(ctl::kHelpText), c.help) << c.tab;
        EXPECT_EQ(p.Visible(ctl::kWiringPicture), c.picture) << c.tab;
        EXPECT_EQ(p.Visible(ctl::kProcessList), c.list) << c.tab;
    }
    EXPECT_EQ(p.dialog.GetWindowRect(), before);
    EXPECT_TRUE(p.state().paneExpanded);
    // The tab selection-change notification reports itself handled.
    EXPECT_TRUE(p.dialog.Notify(ctl::kTabs, notify::kTabSelChange).handled);
}

TEST(SidePane, UsageHelpCarriesTheContactBlockOnlyInChinese) {
    Pane english(kEnglish);
    english.dialog.Click(ctl::kUsageHelp);
    EXPECT_EQ(english.Help(), kUsageTextEnglish);

    Pane chinese(kChinese);
    chinese.dialog.Click(ctl::kUsageHelp);
    EXPECT_EQ(chinese.Help(), std::string(kUsageTextChinese) + kContactBlock);
    // This click closes the pane. The timeout click then reopens it with the plain Chinese text,
    // so the contact block belongs to the usage text only.
    chinese.dialog.Click(ctl::kUsageHelp);
    chinese.dialog.Click(ctl::kTimeoutHelp);
    EXPECT_EQ(chinese.Help(), FindHelpText(ctl::kTimeoutHelp)->chinese);
}

}  // namespace
}  // namespace torvik::testing
