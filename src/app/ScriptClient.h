// Who may drive the running copy through the scripts' channel. The facts come from
// the channel itself (the connected client's token), never from what the client
// says; the decision is one function over them so that another channel can widen it.
#pragma once

#include <string>

namespace torvik {

// A token's mandatory integrity level, lowest first.
enum class ClientIntegrity { Untrusted, Low, Medium, High, System };

struct ScriptClient {
    bool ownUser = true;   // the client's user is the one Torvik runs as
    bool system = false;   // the client runs as LocalSystem (a service, a scheduled task)
    ClientIntegrity integrity = ClientIntegrity::Medium;
    bool elevated = false;
    unsigned session = 0;
    std::string name;      // DOMAIN\user (GBK), for the log
};

enum class ClientVerdict { CarriedOut, Refused };

ClientVerdict JudgeScriptClient(const ScriptClient& client);

}  // namespace torvik
