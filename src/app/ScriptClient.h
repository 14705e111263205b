// Who may drive the running copy through the scripts' channel: the window copy's
// row of the client table (platform/ClientTable.h) for a command.
#pragma once

#include "platform/ClientTable.h"

namespace torvik {

ClientVerdict JudgeScriptClient(const ScriptClient& client);

}  // namespace torvik
