// The log lines of the frozen-window, watched-file and reset-limit rules, in English
// and Chinese (GBK), picked by LanguageIndex.
#pragma once

#include <string>

#include "app/TextTable.h"

namespace torvik {

std::string NotRespondingLine(const std::string& title, LanguageIndex language);
std::string FileStaleLine(const std::string& path, int seconds, LanguageIndex language);
// A look at the watched file that has not returned, or a path that is no file.
std::string FileCannotBeReadLine(const std::string& path, LanguageIndex language);
// `until` is "HH:MM", the earliest time the rules may reset again.
std::string LimitReachedLine(int resets, int hours, const std::string& until, LanguageIndex language);
std::string LimitLiftedLine(LanguageIndex language);
// The status line while a linked board is kept from resetting the PC by the limit.
const char* LimitStatusText(LanguageIndex language);

}  // namespace torvik
