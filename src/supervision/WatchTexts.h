// The log lines of the frozen-window, watched-file and reset-limit rules, in English
// and Chinese (GBK), picked by LanguageIndex.
#pragma once

#include <string>

#include "base/Language.h"

namespace torvik {

std::string NotRespondingLine(const std::string& title, LanguageIndex language);
std::string FileStaleLine(const std::string& path, int seconds, LanguageIndex language);
// A look at the watched file that has not returned, or a path that is no file.
std::string FileCannotBeReadLine(const std::string& path, LanguageIndex language);
// `until` is "HH:MM" (or "YYYY-MM-DD HH:MM" on a later day), the earliest time the
// rules may reset again.
std::string LimitReachedLine(int resets, int hours, const std::string& until, LanguageIndex language);
std::string LimitLiftedLine(LanguageIndex language);
// ResetHistory.txt cannot be written while a limit is set; also the status line's warning.
const char* HistoryNotWritableLine(LanguageIndex language);
// The history holds `count` times more than a minute ahead of the clock, not counted.
std::string HistoryAheadLine(int count, LanguageIndex language);
// A session's end that did not come within the hold's time: the rules are back on.
const char* SessionDidNotEndLine(LanguageIndex language);
// The board lost, and found again; `where` is "COM4" or "HID".
std::string LinkLostLine(const std::string& where, LanguageIndex language);
std::string LinkedAgainLine(const std::string& where, LanguageIndex language);
// The status line while a linked board is kept from resetting the PC by the limit.
const char* LimitStatusText(LanguageIndex language);

}  // namespace torvik
