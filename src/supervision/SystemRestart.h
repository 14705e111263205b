// Restarting the PC through the operating system (the scheduled restart).
#pragma once

#include <functional>

#include "platform/Shutdown.h"

namespace torvik {

// Enables the shutdown privilege and asks for a forced restart; a failure, the
// system's refusal included, is shown in a message box ("OpenProcessToken Error!"
// or "Rebbot Error!"). `holdBoard(true)` runs right before the request, while the
// program is sure to run, and `holdBoard(false)` when the request was refused.
void RebootSystem(Shutdown& shutdown, const std::function<void(bool)>& holdBoard = {});

}  // namespace torvik
