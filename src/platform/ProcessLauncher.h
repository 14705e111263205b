// Starts a program from a command line and does not wait for it.
#pragma once

#include <string>

namespace torvik {

// NoOneLoggedOn: the service has no user's session to start it in.
enum class LaunchOutcome { Started, Failed, NoOneLoggedOn };

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // The command line as the user wrote it (GBK): the program first, then its arguments.
    virtual LaunchOutcome Launch(const std::string& commandLine) = 0;
};

}  // namespace torvik
