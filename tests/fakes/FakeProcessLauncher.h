// Commands a test sees started, and whether the next start fails.
#pragma once

#include <string>
#include <vector>

#include "platform/ProcessLauncher.h"

namespace torvik::testing {

class FakeProcessLauncher : public ProcessLauncher {
public:
    bool Launch(const std::string& commandLine) override {
        launched.push_back(commandLine);
        return starts;
    }

    std::vector<std::string> launched;
    bool starts = true;
};

}  // namespace torvik::testing
