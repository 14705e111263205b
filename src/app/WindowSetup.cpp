/*
 * Sets up and resizes the main window only through DialogPort calls, with fixed tables for the
 * slider ranges, the captions and the tab pages. ShowHelpText, OpenPickList and
 * PickProgramFromList share the caller's paneExpanded flag: help flips it, opening the pick list
 * clears it, and a pick is refused while it is set. These three change the width through
 * SetPaneWidthFromList, which takes the process list's rect only after the window is back in its
 * fixed place.
 */
#include "app/WindowSetup.h"

#include "device/OemTable.h"
#include "ui/ControlIds.h"
#include "ui/HelpTexts.h"

namespace torvik {
namespace {

constexpr const char* kMakerAddress = "https://torvik.example.com";
// Position of the process-list tab, matching the insertion order in SetCaptionsAndTabs and the
// third row of ShowTabPage's table.
constexpr int kProcessListTab = 2;

}  // namespace

void RangeSliders(DialogPort& dialog) {
    struct SliderRange {
        int id, min, max, step;
    };
    // Timeout slider 10 to 1270 in steps of 10, days slider 0 to 99 in steps of 1; the tics, the
    // line size and the page size all use that step.
    static const SliderRange kSliders[] = {
        {ctl::kTimeoutSlider, 10, 1270, 10},
        {ctl::kDaysSlider, 0, 99, 1},
    };
    for (const SliderRange& s : kSliders) {
        dialog.SetSliderRangeMin(s.id, s.min, true);
        dialog.SetSliderRangeMax(s.id, s.max, true);
        dialog.SetSliderTicFrequency(s.id, s.step);
        dialog.SetSliderLineSize(s.id, s.step);
        dialog.SetSliderPageSize(s.id, s.step);
    }
}

void NarrowWindow(DialogPort& dialog) {
    const Rect list = dialog.GetItemScreenRect(ctl::kProcessList);
    const int dpi = dialog.GetDpi();
    // The window is sized first, from the list's rect wherever the window stands, and then moved
    // to its fixed place without being resized.
    dialog.SetWindowPos(0, 0, WindowWidthFor(kPaneClosedAtStart, list, dpi), ScaledToDpi(kWindowHeight, dpi),
                        kPosNoMove);
    dialog.SetWindowPos(kWindowLeft, kWindowTop, 0, 0, kPosNoSize);
}

void SetCaptionsAndTabs(DialogPort& dialog, LanguageIndex language) {
    struct Caption {
        int id;
        Text text;
    };
    static const Caption kCaptions[] = {
        {ctl::kTimeoutCaption, Text::TimeoutCaption},   {ctl::kDaysCaption, Text::DaysCaption},
        {ctl::kWebsiteCaption, Text::WebsiteCaption},   {ctl::kProgramCaption, Text::ProgramCaption},
        {ctl::kVideoCardCaption, Text::VideoCardCaption}, {ctl::kResetNow, Text::ResetNow},
        {ctl::kSave, Text::SaveConfig},                 {ctl::kUsageHelp, Text::Help},
        {ctl::kDisplayGroup, Text::DisplaySetup},       {ctl::kDeviceNumberCaption, Text::DisplayNumberSetup},
        {ctl::kShowTimeCaption, Text::DisplayTime},     {ctl::kShowCardsCaption, Text::DisplayCards},
        {ctl::kSoundCaption, Text::SoundSwitch},
    };
    // Each caption goes through TextOf, so any odd language index gives the Chinese text.
    for (const Caption& c : kCaptions) dialog.SetItemText(c.id, TextOf(c.text, language));
    const Text tabs[] = {Text::Help, Text::WiringDiagram, Text::ProcessList};
    // Positions 0, 1 and 2 are help, wiring and process list: the order that kSteps and
    // kProcessListTab rely on.
    for (int position = 0; position < 3; ++position)
        dialog.InsertTab(ctl::kTabs, position, TextOf(tabs[position], language));
}

// Every geometry change first puts the window back at (1, 1), so the widths
// do not depend on where the user dragged it.
void SetPaneWidthFromList(DialogPort& dialog, PaneWidth width) {
    dialog.SetWindowPos(kWindowLeft, kWindowTop, 0, 0, kPosNoSize);
    const Rect list = dialog.GetItemScreenRect(ctl::kProcessList);
    const int dpi = dialog.GetDpi();
    dialog.SetWindowPos(0, 0, WindowWidthFor(width, list, dpi), ScaledToDpi(kWindowHeight, dpi), kPosNoMove);
}

void ShowTabPage(DialogPort& dialog) {
    struct Step {
        int id;
        bool show;
    };
    // Per tab, the pages shown and hidden, in this order.
    static const Step kSteps[3][3] = {
        {{ctl::kHelpText, true}, {ctl::kProcessList, false}, {ctl::kWiringPicture, false}},
        {{ctl::kHelpText, false}, {ctl::kWiringPicture, true}, {ctl::kProcessList, false}},
        {{ctl::kHelpText, false}, {ctl::kProcessList, true}, {ctl::kWiringPicture, false}},
    };
    const int tab = dialog.GetTabSelection(ctl::kTabs);
    // No selection (-1) or any index past the table changes nothing.
    if (tab >= 0 && tab < 3)
        for (const Step& step : kSteps[tab]) {
            dialog.ShowItem(step.id, step.show);
            // The page shown goes above the tab control: the picture, which clips its
            // siblings, would otherwise be clipped away under it.
            if (step.show) dialog.BringItemToTop(step.id);
        }
}

void ShowHelpText(DialogPort& dialog, LanguageIndex language, bool& paneExpanded, const std::string& english,
                  const std::string& chinese, bool emptyProcessList) {
    dialog.ShowItem(ctl::kHelpText, true);
    // The wiring picture stays shown under it (tab 1 may be selected): the text asked
    // for must be what is seen.
    dialog.BringItemToTop(ctl::kHelpText);
    dialog.ShowItem(ctl::kProcessList, false);
    // Among the button helps, only the timeout help empties the list (see ShowButtonHelp).
    if (emptyProcessList) dialog.ResetList(ctl::kProcessList);
    dialog.SetItemText(ctl::kHelpText, language == kChinese ? chinese : english);
    // Opened by help, the pane closes; otherwise it opens, and then the flag flips. From false,
    // the pane opens with kPaneOpen and the flag becomes true; the next help text closes it and
    // sets the flag back to false.
    SetPaneWidthFromList(dialog, paneExpanded ? kPaneClosedByHelp : kPaneOpen);
    paneExpanded = !paneExpanded;
}

void ShowButtonHelp(DialogPort& dialog, int buttonId, LanguageIndex language, bool& paneExpanded) {
    // A button with no help entry does nothing, and the pane and the flag stay as they are.
    if (const HelpPair* help = FindHelpText(buttonId))
        ShowHelpText(dialog, language, paneExpanded, help->english, help->chinese, buttonId == ctl::kTimeoutHelp);
}

void ShowUsageHelp(DialogPort& dialog, LanguageIndex language, bool& paneExpanded) {
    std::string chinese = kUsageTextChinese;
    // The contact block is added only to the Chinese text, and only when the OEM flag is nonzero.
    if (OemTable::kContactBlockFlag != 0) chinese += kContactBlock;
    ShowHelpText(dialog, language, paneExpanded, kUsageTextEnglish, chinese, false);
}

void OpenPickList(DialogPort& dialog, bool& paneExpanded) {
    dialog.SetTabSelection(ctl::kTabs, kProcessListTab);
    dialog.ShowItem(ctl::kHelpText, false);
    dialog.ShowItem(ctl::kProcessList, true);
    dialog.ResetList(ctl::kProcessList);
    // Cleared so that a later help press opens the pane instead of closing it, and so that
    // PickProgramFromList accepts a pick.
    paneExpanded = false;
    SetPaneWidthFromList(dialog, kPaneOpen);
}

bool PickProgramFromList(DialogPort& dialog, bool paneExpanded) {
    const int line = dialog.GetListCurrent(ctl::kProcessList);
    // A negative index means no line is selected.
    if (line < 0 || paneExpanded) return false;
    dialog.SetItemText(ctl::kProgramEdit, dialog.GetListText(ctl::kProcessList, line));
    // The pane closes; on true the caller ends its picking state.
    SetPaneWidthFromList(dialog, kPaneClosedByPick);
    return true;
}

void PaintMinimisedIcon(DialogPort& dialog, IconHandle icon) {
    dialog.PaintIcon(icon, [](Size client, Size iconSize) {
        // Adding 1 before halving rounds the centring offset up: a client 32 wide with an icon 31
        // wide gives an offset of 1.
        return Point{(client.cx - iconSize.cx + 1) / 2, (client.cy - iconSize.cy + 1) / 2};
    });
}

void OpenMakerPage(Shell& shell) { shell.OpenUrl(kMakerAddress); }

}  // namespace torvik
