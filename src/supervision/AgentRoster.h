// The agents the service hears from, and what they answer when asked to look for the
// program's window.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"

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

// Owned by the service's host; all on the service's thread.
class AgentRoster {
public:
    explicit AgentRoster(Clock& clock) : clock_(clock) {}

    // An agent's message arrived. Returns true when it is new (the caller logs "Agent connected...").
    bool Heard(const std::string& agentId, const std::string& user, unsigned session);
    void Answered(const std::string& agentId, const AgentLook& look);
    bool Left(const std::string& agentId);  // bye; true when it was known
    std::vector<std::string> DropSilent();  // ids gone silent (caller logs "Agent closed")
    bool Empty() const { return agents_.empty(); }

    // Looks: a look asked for appName; agents answer it on their next exchange.
    // PastGrace asks only agents heard for kAgentGraceMs (a session just logged on
    // may not have started the program yet); Everyone asks every agent.
    enum class Asking { PastGrace, Everyone };
    unsigned long long OpenLook(const std::string& appName, Asking asking);
    // The look the agents should answer now; 0 when none is open.
    unsigned long long WantedLook() const { return open_ ? look_ : 0; }
    const std::string& WantedApp() const { return app_; }
    // Closed when every asked agent answered it or kAgentLookMs passed. nullopt while
    // open, and once taken. noViewer: no agent answered (none asked, or none heard back).
    struct LookOutcome {
        bool noViewer;       // no agent's answer counts: judge nothing
        bool noOneLoggedOn;  // not even an agent in its grace: no one is logged on
        bool present;  // any agent sees the title
        bool hung;     // an agent that sees it says hung, and none sees it answering
    };
    std::optional<LookOutcome> TakeClosedLook();

    // For the service's host: the agent's user, and the agent most recently heard.
    struct Agent {
        std::string user;
        unsigned session = 0;
        long long firstMs = 0;
        long long lastMs = 0;
    };
    const std::map<std::string, Agent>& Agents() const { return agents_; }

private:
    Clock& clock_;
    std::map<std::string, Agent> agents_;
    unsigned long long look_ = 0;  // the last look's number
    std::string app_;
    bool open_ = false;
    bool noAgentAtOpen_ = false;
    long long openedMs_ = 0;
    std::set<std::string> waitingFor_;  // asked agents that have not answered
    int answers_ = 0;
    bool present_ = false, hungSeen_ = false, answeringSeen_ = false;
};

}  // namespace torvik
