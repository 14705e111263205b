// The agents the service hears from, and what they answer when asked to look for the
// program's window.
#pragma once

#include <string>

namespace torvik {

constexpr long long kAgentSilentMs = 5000;   // an agent not heard for this long is gone
constexpr long long kAgentGraceMs = 20000;   // a new agent's looks count for the health check after this
constexpr long long kAgentLookMs = 5000;     // how long a look waits for the agents' answers

// An agent's answer to look number `look`: whether it sees a window titled `appName`, and hung.
struct AgentLook {
    unsigned long long look = 0;
    std::string appName;
    bool present = false;
    bool hung = false;
};

}  // namespace torvik
