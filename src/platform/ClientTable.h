// Who may do what on a channel: one table over the facts the channel tells
// (platform/ScriptClient.h), for the window copy's pipe and for the service's.
#pragma once

#include "platform/ScriptClient.h"

namespace torvik {

enum class ClientVerdict { CarriedOut, Refused };

enum class ClientAct {
    Status,        // /status, the help, the Test buttons: reads only
    AgentSync,     // an agent's exchange: its looks, its heartbeat, the mirror of the window
    Command,       // /pause, /resume, /reset, Reset now...
    SaveSettings,  // settings sent to be written to config.inf
    HandOver,      // the service takes the board from a window copy
};

// Whose pipe the client reached.
enum class ChannelOwner { Window, Service };

ClientVerdict JudgeClientAct(const ScriptClient& client, ClientAct act, ChannelOwner owner);

}  // namespace torvik
