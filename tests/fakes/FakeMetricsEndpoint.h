// The metrics listener as the window sees it: where it was asked to listen, and
// the last text it was handed. A test can make the port taken.
#pragma once

#include <string>

#include "platform/MetricsEndpoint.h"

namespace torvik::testing {

class FakeMetricsEndpoint : public MetricsEndpoint {
public:
    bool Listen(const std::string& address, int port, std::string& whyNot) override {
        ++listens;
        if (portTaken) {
            whyNot = "the port is taken";
            return false;
        }
        listening = address + ":" + std::to_string(port);
        return true;
    }
    void Publish(const std::string& text) override {
        published = text;
        ++publications;
    }
    void Stop() override { listening.clear(); }

    bool portTaken = false;
    std::string listening;
    std::string published;
    int publications = 0;
    int listens = 0;
};

}  // namespace torvik::testing
