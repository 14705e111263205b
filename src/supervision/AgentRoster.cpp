/*
 * Keeps agents by id with their first- and last-heard times and runs one numbered look at a time.
 * OpenLook resets the tallies and picks who must answer, Answered tallies matching replies, and
 * TakeClosedLook closes the look.
 */
#include "supervision/AgentRoster.h"

namespace torvik {

bool AgentRoster::Heard(const std::string& agentId, const std::string& user, unsigned session) {
    const long long now = clock_.MonotonicMs();
    // try_emplace keeps a known agent's user, session and firstMs; only lastMs is refreshed below.
    const auto [it, isNew] = agents_.try_emplace(agentId, Agent{user, session, now, now});
    it->second.lastMs = now;
    return isNew;
}

void AgentRoster::Answered(const std::string& agentId, const AgentLook& look) {
    // An answer to an older look, or from an agent not asked, says nothing of this one.
    if (!open_ || look.look != look_ || waitingFor_.erase(agentId) == 0) return;
    ++answers_;
    if (!look.present) return;
    present_ = true;
    (look.hung ? hungSeen_ : answeringSeen_) = true;
}

bool AgentRoster::Left(const std::string& agentId) {
    waitingFor_.erase(agentId);
    return agents_.erase(agentId) > 0;
}

std::vector<std::string> AgentRoster::DropSilent() {
    const long long now = clock_.MonotonicMs();
    std::vector<std::string> gone;
    for (auto it = agents_.begin(); it != agents_.end();) {
        if (now - it->second.lastMs >= kAgentSilentMs) {
            gone.push_back(it->first);
            waitingFor_.erase(it->first);
            it = agents_.erase(it);
        } else {
            ++it;
        }
    }
    return gone;
}

unsigned long long AgentRoster::OpenLook(const std::string& appName, Asking asking) {
    const long long now = clock_.MonotonicMs();
    ++look_;
    app_ = appName;
    open_ = true;
    openedMs_ = now;
    waitingFor_.clear();
    answers_ = 0;
    // Taken before the grace filter, so an agent still in its grace means someone is logged on
    // even though it is not asked.
    noAgentAtOpen_ = agents_.empty();
    present_ = hungSeen_ = answeringSeen_ = false;
    for (const auto& [id, agent] : agents_)
        if (asking == Asking::Everyone || now - agent.firstMs >= kAgentGraceMs) waitingFor_.insert(id);
    return look_;
}

std::optional<AgentRoster::LookOutcome> AgentRoster::TakeClosedLook() {
    if (!open_) return std::nullopt;
    // With nobody asked, the look closes at the first poll.
    if (!waitingFor_.empty() && clock_.MonotonicMs() - openedMs_ < kAgentLookMs) return std::nullopt;
    open_ = false;
    waitingFor_.clear();
    // Hung needs a hung report and no answering one. For example, one agent reports hung and
    // another answering: present, not hung.
    return LookOutcome{answers_ == 0, answers_ == 0 && noAgentAtOpen_, present_, present_ && hungSeen_ && !answeringSeen_};
}

}  // namespace torvik
