// The system-menu entry "Start with Windows": it puts the program's shortcut into
// the user's Startup folder or takes it out, and its check mark shows whether the
// shortcut is there and starts this very program. A shortcut left by another copy
// (each release unpacks into a folder of its own) shows unchecked: at log-on it
// starts that copy, with its own settings, or nothing once its folder is gone.
#pragma once

#include "base/TextTable.h"
#include "platform/DialogPort.h"
#include "platform/StartupShortcut.h"
#include "base/LogSink.h"

namespace torvik {

constexpr int kStartWithWindowsCommand = 32;  // system-menu command; the low four bits stay clear

class StartWithWindowsEntry {
public:
    StartWithWindowsEntry(DialogPort& dialog, StartupShortcut* shortcut, LogSink& log)
        : dialog_(dialog), shortcut_(shortcut), log_(log) {}

    // A separator and the entry in the window's language, checked if the shortcut
    // starts this program.
    // Returns the line to log when the shortcut starts another copy, empty otherwise:
    // the caller logs it among the run's first lines.
    std::string AddToSystemMenu(LanguageIndex language);
    // The entry was chosen: removes the shortcut when it starts this program, and
    // otherwise writes it (over one to elsewhere); logs the outcome and shows the new state.
    void Toggle();

private:
    ShortcutTarget ShowCheckMark(std::string& elsewhere);

    DialogPort& dialog_;
    StartupShortcut* shortcut_;  // null: the process has no user's Startup folder (the service)
    LogSink& log_;
};

}  // namespace torvik
