// The lines of the service and its agents, in English and Chinese (GBK), picked by
// LanguageIndex.
#pragma once

#include <string>

#include "base/Language.h"

namespace torvik {

// `user` is "DOMAIN\user" as the agent's token names it.
std::string AgentConnectedLine(const std::string& user, unsigned session, LanguageIndex language);
std::string AgentClosedLine(LanguageIndex language);
std::string NoLogonLine(LanguageIndex language);
std::string MinerRestartSkippedLine(LanguageIndex language);
std::string RefusedActLine(const std::string& user, LanguageIndex language);
// The status command's line: who feeds the board.
std::string BoardFedByLine(bool service, LanguageIndex language);
std::string HandedOverLine(LanguageIndex language);

}  // namespace torvik
