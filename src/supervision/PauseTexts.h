// The log lines of the maintenance pause, in English and Chinese (GBK), picked by
// LanguageIndex.
#pragma once

#include <string>

#include "base/Language.h"

namespace torvik {

// `until` is "HH:MM".
std::string PausedLine(const std::string& until, int minutes, LanguageIndex language);
std::string ResumedLine(LanguageIndex language);
std::string PauseEndedLine(LanguageIndex language);

}  // namespace torvik
