/*
 * Judges a script client by the client table's window-channel command row.
 */
#include "app/ScriptClient.h"

#include "platform/ClientTable.h"

namespace torvik {

ClientVerdict JudgeScriptClient(const ScriptClient& client) {
    return JudgeClientAct(client, ClientAct::Command, ChannelOwner::Window);
}

}  // namespace torvik
