#include "app/ScriptClient.h"

#include "app/ClientTable.h"

namespace torvik {

ClientVerdict JudgeScriptClient(const ScriptClient& client) {
    return JudgeClientAct(client, ClientAct::Command, ChannelOwner::Window);
}

}  // namespace torvik
