// Starts a program from a command line and does not wait for it.
#pragma once

#include <string>

namespace torvik {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // The command line as the user wrote it (GBK): the program first, then its
    // arguments. False when the program could not be started.
    virtual bool Launch(const std::string& commandLine) = 0;
};

}  // namespace torvik
