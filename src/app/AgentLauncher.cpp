/*
 * Picks one agent for each launch and queues the command, under a new number, for that agent.
 * TakeRuns hands an agent's queue out once and empties it, and Forget drops both the agent's edit
 * flag and its queue.
 */
#include "app/AgentLauncher.h"

namespace torvik {

LaunchOutcome AgentLauncher::Launch(const std::string& commandLine) {
    const std::string* chosen = nullptr;
    long long chosenMs = 0;
    bool chosenMayEdit = false;
    for (const auto& [id, agent] : roster_.Agents()) {
        const auto edit = mayEdit_.find(id);
        const bool mayEdit = edit != mayEdit_.end() && edit->second;
        // An agent that may edit beats one that may not; among equals, the larger lastMs wins, and
        // on a tie the agent met first stays. An agent never Heard counts as one that may not
        // edit.
        if (chosen && (chosenMayEdit > mayEdit || (chosenMayEdit == mayEdit && chosenMs >= agent.lastMs))) continue;
        chosen = &id;
        chosenMs = agent.lastMs;
        chosenMayEdit = mayEdit;
    }
    if (!chosen) return LaunchOutcome::NoOneLoggedOn;
    // The number is incremented before use, so run numbers start at 1 and never repeat within this
    // launcher.
    runs_[*chosen].emplace_back(++lastRun_, commandLine);
    return LaunchOutcome::Started;
}

void AgentLauncher::Forget(const std::string& agentId) {
    mayEdit_.erase(agentId);
    runs_.erase(agentId);
}

std::vector<std::pair<unsigned long long, std::string>> AgentLauncher::TakeRuns(const std::string& agentId) {
    const auto it = runs_.find(agentId);
    if (it == runs_.end()) return {};
    auto runs = std::move(it->second);
    runs_.erase(it);
    return runs;
}

}  // namespace torvik
