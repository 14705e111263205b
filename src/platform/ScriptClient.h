// Who sent a command on the scripts' channel, as the channel itself tells it (the
// connected client's token), never as the client says; platform/ClientTable.h decides
// over these facts whom the running copy serves.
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
    // BUILTIN\Administrators is in the token, enabled or for deny only: an administrator,
    // elevated or not.
    bool administrator = false;
};

}  // namespace torvik
