// The log lines, status line and menu entries of the scripts' commands and the
// maintenance pause, in English and Chinese (GBK), picked by LanguageIndex.
#pragma once

#include <string>

#include "base/TextTable.h"

namespace torvik {

std::string ResetRequestedLine(const std::string& reason, LanguageIndex language);
// A command from a client the scripts' channel does not serve; `user` is DOMAIN\user.
std::string ScriptRefusedLine(const std::string& user, LanguageIndex language);
// A second start that finds the folder's copy running for another user.
std::string HeldByAnotherUserText(LanguageIndex language);
// `until` is "HH:MM".
std::string PausedStatusText(const std::string& until, LanguageIndex language);
std::string PauseMenuText(LanguageIndex language);
std::string ResumeMenuText(LanguageIndex language);

}  // namespace torvik
