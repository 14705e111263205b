// Commands a test sees started, and whether the next start fails or has no session to run in.
#pragma once

#include <string>
#include <vector>

#include "platform/ProcessLauncher.h"

namespace torvik::testing {

class FakeProcessLauncher : public ProcessLauncher {
public:
    LaunchOutcome Launch(const std::string& commandLine) override {
        if (noOneLoggedOn) return LaunchOutcome::NoOneLoggedOn;
        launched.push_back(commandLine);
        return starts ? LaunchOutcome::Started : LaunchOutcome::Failed;
    }

    std::vector<std::string> launched;
    bool starts = true;
    bool noOneLoggedOn = false;  // a service with no user's session to start it in
};

}  // namespace torvik::testing
