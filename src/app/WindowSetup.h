// What the main window does for itself, the same whether it feeds the board or
// shows the service's state as an agent: its start-up setup, the side pane with
// its help and the process list, the minimised icon and the maker's page.
#pragma once

#include <string>

#include "base/TextTable.h"
#include "platform/DialogPort.h"
#include "platform/Shell.h"
#include "ui/PaneGeometry.h"

namespace torvik {

// Ranges, tics and steps of the two sliders; before anything moves their thumbs.
void RangeSliders(DialogPort& dialog);
// The side pane starts cut off: the window ends just before the process list.
void NarrowWindow(DialogPort& dialog);
// The captions in the window's language, and the side pane's three tabs.
void SetCaptionsAndTabs(DialogPort& dialog, LanguageIndex language);

// The window's width for a state of the side pane, the window first put back in its place.
void SetPaneWidthFromList(DialogPort& dialog, PaneWidth width);
// A tab was picked: its page shown, the others hidden.
void ShowTabPage(DialogPort& dialog);
// A help text on the pane, which opens, or closes when a help text had opened it;
// `paneExpanded` says whether help holds it open.
void ShowHelpText(DialogPort& dialog, LanguageIndex language, bool& paneExpanded, const std::string& english,
                  const std::string& chinese, bool emptyProcessList);
// A "?" button's text.
void ShowButtonHelp(DialogPort& dialog, int buttonId, LanguageIndex language, bool& paneExpanded);
// The Help button's usage text.
void ShowUsageHelp(DialogPort& dialog, LanguageIndex language, bool& paneExpanded);
// Add: the process list's page, emptied for the listing to come, on an open pane.
// The pane is open for picking, not by help.
void OpenPickList(DialogPort& dialog, bool& paneExpanded);
// A line of the list was clicked: it becomes the watched program's title and the pane
// closes. False (nothing done) for no line, or while help holds the pane open.
bool PickProgramFromList(DialogPort& dialog, bool paneExpanded);

// The minimised window's icon, centred.
void PaintMinimisedIcon(DialogPort& dialog, IconHandle icon);
void OpenMakerPage(Shell& shell);

}  // namespace torvik
