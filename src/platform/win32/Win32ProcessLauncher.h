#pragma once

#include "platform/ProcessLauncher.h"

namespace torvik::win32 {

// CreateProcessW with the command line as written, in a console of its own, not
// waited for. A batch file is started through the command interpreter
// ("cmd /c restart.bat"), as CreateProcess itself asks.
class Win32ProcessLauncher : public ProcessLauncher {
public:
    LaunchOutcome Launch(const std::string& commandLine) override;
};

}  // namespace torvik::win32
