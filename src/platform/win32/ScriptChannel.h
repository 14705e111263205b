// The channel between a second start of Torvik.exe with arguments and the copy
// running from the same folder: a WM_COPYDATA to the running window, answered
// while the caller waits, with the exit code as the message's result and the text
// to print in a shared memory section the caller made. Only a caller in the same
// session and of the same user is served; the running window never waits on it.
#pragma once

#include <windows.h>

#include "app/DialogMessages.h"

namespace torvik::win32 {

// The second start: hands the arguments over, prints the answer on the caller's
// console and returns the exit code. Never opens a window.
int RunScriptCaller(int argc, wchar_t** argv);

// The running copy: reads a command a caller sent. False when the message is not
// one of ours or its sender may not drive this copy.
bool ReadScriptRequest(WPARAM sender, LPARAM data, ScriptExchange& exchange, std::wstring& replyName);
// Puts the answer where the caller reads it; the exit code travels as the result.
void WriteScriptReply(const std::wstring& replyName, const std::string& output);
LRESULT ScriptResult(int exitCode);

}  // namespace torvik::win32
