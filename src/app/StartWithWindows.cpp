#include "app/StartWithWindows.h"

#include "app/PromptTexts.h"

namespace torvik {

void StartWithWindowsEntry::AddToSystemMenu(LanguageIndex language) {
    if (!dialog_.HasSystemMenu()) return;
    dialog_.AppendSystemMenuSeparator();
    dialog_.AppendSystemMenuItem(kStartWithWindowsCommand, TextOf(PromptText::StartWithWindows, language));
    ShowCheckMark();
}

void StartWithWindowsEntry::Toggle() {
    // [turning on][succeeded]
    static const char* const kOutcome[2][2] = {
        {"Start with Windows: the Startup shortcut could not be removed", "Start with Windows: off"},
        {"Start with Windows: the Startup shortcut could not be created", "Start with Windows: on"},
    };
    const bool turnOn = !shortcut_.Exists();
    const bool done = turnOn ? shortcut_.Create() : shortcut_.Remove();
    log_.AppendLog(kOutcome[turnOn][done]);
    ShowCheckMark();
}

}  // namespace torvik
