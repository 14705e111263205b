// What the agent window says of its own: the service gone silent, the close
// question. English and Chinese (GBK), picked by LanguageIndex.
#pragma once

#include "base/Language.h"

namespace torvik {

enum class AgentText : int {
    ServiceSilent,   // the status line while no exchange is answered
    CloseTitle,
    CloseQuestion,   // closing the window stops nothing of the feeding
    Count
};

const char* TextOf(AgentText entry, LanguageIndex language);

}  // namespace torvik
