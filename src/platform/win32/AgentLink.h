// The agent's channel to the service: each request goes over the service's pipe as
// the hidden verb "/agent", on a thread of the link's own, so that the window's
// thread never waits on the pipe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/AgentChannel.h"

namespace torvik::win32 {

class AgentLink : public AgentChannel {
public:
    explicit AgentLink(std::wstring pipeName);
    // Lets a request handed over last (the goodbye) go out, for a second at most.
    ~AgentLink() override;
    AgentLink(const AgentLink&) = delete;
    AgentLink& operator=(const AgentLink&) = delete;

    void Send(const AgentRequest& request) override;
    std::optional<AgentReply> Take() override;
    bool Answering() override;
    bool Busy() override;

    struct Shared;  // what the link's thread and the window's share

private:
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace torvik::win32
