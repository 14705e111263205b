/*
 * Puts the Start-with-Windows entry on the system menu and keeps its check mark in line with the
 * Startup shortcut. AddToSystemMenu and Toggle both end in ShowCheckMark, which reads the
 * shortcut's target again and sets the mark from that reading rather than from the state asked
 * for.
 */
#include "app/StartWithWindows.h"

#include "app/PromptTexts.h"

namespace torvik {

std::string StartWithWindowsEntry::AddToSystemMenu(LanguageIndex language) {
    // With no shortcut object or no system menu, nothing is added and there is no line to log.
    if (!shortcut_ || !dialog_.HasSystemMenu()) return {};
    dialog_.AppendSystemMenuSeparator();
    dialog_.AppendSystemMenuItem(kStartWithWindowsCommand, TextOf(PromptText::StartWithWindows, language));
    std::string elsewhere;
    // Only a shortcut that starts another copy yields a line; if that copy's path comes back
    // empty, it is logged as "?".
    if (ShowCheckMark(elsewhere) != ShortcutTarget::Elsewhere) return {};
    return StartupShortcutElsewhereLine(language, elsewhere.empty() ? "?" : elsewhere);
}

ShortcutTarget StartWithWindowsEntry::ShowCheckMark(std::string& elsewhere) {
    const ShortcutTarget target = shortcut_->Target(elsewhere);
    dialog_.CheckSystemMenuItem(kStartWithWindowsCommand, target == ShortcutTarget::ThisProgram);
    return target;
}

void StartWithWindowsEntry::Toggle() {
    // [turning on][succeeded]
    static const char* const kOutcome[2][2] = {
        {"Start with Windows: the Startup shortcut could not be removed", "Start with Windows: off"},
        {"Start with Windows: the Startup shortcut could not be created", "Start with Windows: on"},
    };
    if (!shortcut_) return;
    std::string elsewhere;
    // Any target other than this program turns the entry on, so a shortcut to another copy gets
    // written over rather than removed.
    const bool turnOn = shortcut_->Target(elsewhere) != ShortcutTarget::ThisProgram;
    const bool done = turnOn ? shortcut_->Create() : shortcut_->Remove();
    // The two bools index the table as 0 or 1: turning on and failing picks "could not be
    // created", and turning off and succeeding picks "off".
    log_.AppendLog(kOutcome[turnOn][done]);
    ShowCheckMark(elsewhere);
}

}  // namespace torvik
