// The agent window's link to the service: one exchange at a time, carried off the
// window's thread, so that a slow or absent service never holds the window up.
#pragma once

#include <optional>

#include "app/AgentMessages.h"

namespace torvik {

class AgentChannel {
public:
    virtual ~AgentChannel() = default;
    // Hands a request over; it goes out once the exchange under way, if any, is over.
    // A request handed over earlier and not yet sent is replaced.
    virtual void Send(const AgentRequest& request) = 0;
    // The reply to the last exchange, once (nullopt while none came in since the last Take).
    virtual std::optional<AgentReply> Take() = 0;
    // False once an exchange ended unanswered; true again once one is answered.
    virtual bool Answering() = 0;
    // An exchange is under way or a request waits to go out.
    virtual bool Busy() = 0;
};

}  // namespace torvik
