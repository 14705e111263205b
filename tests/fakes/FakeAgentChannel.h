// The agent's link to the service in memory: the test sees each request handed
// over and says what the service answers, or that it does not.
#pragma once

#include <optional>
#include <vector>

#include "app/AgentChannel.h"

namespace torvik::testing {

class FakeAgentChannel : public AgentChannel {
public:
    void Send(const AgentRequest& request) override { sent.push_back(request); }
    std::optional<AgentReply> Take() override {
        std::optional<AgentReply> taken = std::move(reply);
        reply.reset();
        return taken;
    }
    bool Answering() override { return answering; }
    bool Busy() override { return busy; }

    // The service answers the request out with `r`.
    void Answer(const AgentReply& r) {
        reply = r;
        answering = true;
    }
    // The exchange out ends unanswered.
    void Silence() {
        reply.reset();
        answering = false;
    }
    const AgentRequest& last() const { return sent.back(); }

    std::vector<AgentRequest> sent;
    std::optional<AgentReply> reply;
    bool answering = true;
    bool busy = false;
};

}  // namespace torvik::testing
