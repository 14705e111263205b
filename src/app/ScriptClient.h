// Who may drive the running copy through the scripts' channel: the window copy's
// row of the client table (app/ClientTable.h) for a command.
#pragma once

#include "platform/ScriptClient.h"

namespace torvik {

enum class ClientVerdict { CarriedOut, Refused };

ClientVerdict JudgeScriptClient(const ScriptClient& client);

}  // namespace torvik
