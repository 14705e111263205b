// Who may drive the running copy through the scripts' channel: one function over
// the facts the channel tells (platform/ScriptClient.h), so that another channel
// can widen it.
#pragma once

#include "platform/ScriptClient.h"

namespace torvik {

enum class ClientVerdict { CarriedOut, Refused };

ClientVerdict JudgeScriptClient(const ScriptClient& client);

}  // namespace torvik
