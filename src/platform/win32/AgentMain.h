// The window started while the service of its folder answers: the agent of the
// user's session. It takes no one-copy guard of the feeding window's; one agent per
// session (a second brings the first to the front).
#pragma once

#include <windows.h>

#include <string>

namespace torvik::win32 {

// The service of this folder answers an agent's hello (a goodbye from an agent it
// never heard, so that it logs nothing).
bool ServicePipeAnswers();
// Asks again until the service answers or `milliseconds` have passed.
bool AwaitServicePipe(DWORD milliseconds);
// Runs the agent window until it closes; returns the exit code.
int RunAsAgent(HINSTANCE instance);
// A new agent's name: 16 hex digits.
std::string NewAgentId();

}  // namespace torvik::win32
