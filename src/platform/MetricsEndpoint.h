// Where the metrics text is served from: a small HTTP listener on its own thread.
// The user-interface thread only hands it the newest text; it never waits on it.
#pragma once

#include <string>

namespace torvik {

class MetricsEndpoint {
public:
    virtual ~MetricsEndpoint() = default;
    // Starts listening on the IPv4 address and port; false, with the reason in
    // `whyNot`, when it cannot (the port is taken, the address is not this PC's).
    virtual bool Listen(const std::string& address, int port, std::string& whyNot) = 0;
    // The text served from now on.
    virtual void Publish(const std::string& text) = 0;
    // Stops listening and ends the thread; idempotent.
    virtual void Stop() = 0;
};

}  // namespace torvik
