// The program rule's windows as the service learns them: it has no desktop of its
// own, so it asks the agents in the users' sessions to look for the title, one look
// at a time. The health check counts only agents past their start-up grace; the Test
// button asks every agent; the Add button is answered by the agent itself.
#pragma once

#include <optional>
#include <vector>

#include "platform/ProgramTitles.h"
#include "supervision/AgentRoster.h"

namespace torvik {

class AgentTitles : public ProgramTitles {
public:
    explicit AgentTitles(AgentRoster& roster) : roster_(roster) {}

    void Ask(TitleRequest request) override;
    std::optional<TitleResult> Poll() override;
    bool Busy() const override { return looking_ || !waiting_.empty() || !ready_.empty(); }
    bool Asked(TitleRequest::Purpose purpose) const override;

private:
    void StartLook();

    AgentRoster& roster_;
    bool looking_ = false;
    std::vector<TitleRequest> serving_;  // the requests the open look answers
    std::vector<TitleRequest> waiting_;  // for the next look
    std::vector<TitleResult> ready_;     // answered without a look (Add)
};

}  // namespace torvik
