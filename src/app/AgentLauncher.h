// The service's way of starting the miner's restart command: a program started by
// LocalSystem would run unseen in session 0, so the command goes out to an agent,
// which runs it in its session as its user. The agent most recently heard that may
// change settings is chosen, else any agent; with none, no one is logged on.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ProcessLauncher.h"
#include "supervision/AgentRoster.h"

namespace torvik {

class AgentLauncher : public ProcessLauncher {
public:
    explicit AgentLauncher(AgentRoster& roster) : roster_(roster) {}

    LaunchOutcome Launch(const std::string& commandLine) override;

    // An agent's exchange: whether its user may change settings.
    void Heard(const std::string& agentId, bool mayEdit) { mayEdit_[agentId] = mayEdit; }
    void Forget(const std::string& agentId);
    // The commands for this agent to run, each numbered, handed out once.
    std::vector<std::pair<unsigned long long, std::string>> TakeRuns(const std::string& agentId);

private:
    AgentRoster& roster_;
    std::map<std::string, bool> mayEdit_;
    std::map<std::string, std::vector<std::pair<unsigned long long, std::string>>> runs_;
    unsigned long long lastRun_ = 0;
};

}  // namespace torvik
