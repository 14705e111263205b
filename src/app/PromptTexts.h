// Texts the window shows beyond the captions of the text table: the question
// before closing, the start-up menu entry and the status line warnings. Same form as the table: an
// English/Chinese (GBK) pair per entry, picked by LanguageIndex.
#pragma once

#include <string>

#include "base/TextTable.h"

namespace torvik {

enum class PromptText : int {
    CloseTitle = 0,
    CloseQuestion,  // holds one %d: the board's timeout in seconds
    StartWithWindows,
    StartupShortcutElsewhere,  // holds one %s: where the shortcut points
    TitleCut,     // the file's watched title was cut to what the probe reads
    RunLogNotWritable,  // shown on the status line
    Count
};

const char* TextOf(PromptText entry, LanguageIndex language);

// The question asked before the window closes while a board is linked.
std::string CloseQuestion(LanguageIndex language, int timeoutSeconds);

// The line saying that the Startup shortcut starts another copy of the program.
std::string StartupShortcutElsewhereLine(LanguageIndex language, const std::string& target);

}  // namespace torvik
