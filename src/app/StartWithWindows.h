// The system-menu entry "Start with Windows": it puts the program's shortcut into
// the user's Startup folder or takes it out, and its check mark shows whether the
// shortcut is there.
#pragma once

#include "app/TextTable.h"
#include "platform/DialogPort.h"
#include "platform/StartupShortcut.h"
#include "storage/RunLog.h"

namespace torvik {

constexpr int kStartWithWindowsCommand = 32;  // system-menu command; the low four bits stay clear

class StartWithWindowsEntry {
public:
    StartWithWindowsEntry(DialogPort& dialog, StartupShortcut& shortcut, RunLog& log)
        : dialog_(dialog), shortcut_(shortcut), log_(log) {}

    // A separator and the entry in the window's language, checked if the shortcut exists.
    void AddToSystemMenu(LanguageIndex language);
    // The entry was chosen: creates the shortcut when it is missing, removes it when
    // it is there, logs the outcome and shows the new state.
    void Toggle();

private:
    void ShowCheckMark() { dialog_.CheckSystemMenuItem(kStartWithWindowsCommand, shortcut_.Exists()); }

    DialogPort& dialog_;
    StartupShortcut& shortcut_;
    RunLog& log_;
};

}  // namespace torvik
