// Stand-in until the core branch lands: only the look the agent answers.
#pragma once

#include <string>

namespace torvik {

struct AgentLook {
    unsigned long long look = 0;
    std::string appName;
    bool present = false;
    bool hung = false;
};

}  // namespace torvik
