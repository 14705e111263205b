// The channel between a second start of Torvik.exe with arguments and the copy
// running from the same folder: a named pipe named after the folder's identity, as
// the one-copy guard is. Its security descriptor lets in the user Torvik runs as (at
// medium integrity or above), LocalSystem and elevated administrators, never a
// network client or a low-integrity process; the running copy then judges the client
// by the pipe itself (the token it connected with), never by anything the client
// says. The pipe is served off the window's thread; the window's thread only
// carries a command out, and a command whose caller has gone is dropped unseen.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ClientTable.h"
#include "platform/ScriptRequests.h"

namespace torvik::win32 {

// Posted to the main window when a command waits in the queue.
constexpr UINT kScriptRequestMessage = WM_APP + 0x54;

// The pipe's name for a folder: the same for every path that leads to it.
std::wstring ScriptPipeName(const std::wstring& folder);
// The service's pipe for the same folder.
std::wstring ServicePipeName(const std::wstring& folder);

// The second start: answers what `check` answers itself (bad arguments, the help),
// else hands the arguments over, to the service when its pipe is there, else to a
// window copy; prints the answer on the caller's console and returns the exit code.
// Never opens a window.
int RunScriptCaller(int argc, wchar_t** argv, const CallerCheck& check);

// One exchange on a pipe, printing nothing; false when no one answered within
// `waitMs` (or the service's pipe is owned by someone other than the system or the
// administrators). The exit code and the text are the running copy's.
bool CallPipe(const std::wstring& pipeName, const std::vector<std::string>& argsGbk, DWORD waitMs, int& exitCode,
              std::string& outputGbk);

// The running copy's end of the pipe, on a thread of its own. A window copy serves
// its own user; the service serves everyone logged on here, and the client table
// (platform/ClientTable.h) says what each may do.
class ScriptPipeServer {
public:
    // `tell` wakes whoever carries the commands out; false when it could not be told
    // yet (it is told again).
    ScriptPipeServer(ScriptRequestQueue& queue, std::function<bool()> tell, ChannelOwner owner);
    // The window copy's: the window is told by a message.
    ScriptPipeServer(ScriptRequestQueue& queue, std::function<HWND()> window)
        : ScriptPipeServer(queue, TellWindow(std::move(window)), ChannelOwner::Window) {}
    ~ScriptPipeServer();
    ScriptPipeServer(const ScriptPipeServer&) = delete;
    ScriptPipeServer& operator=(const ScriptPipeServer&) = delete;

private:
    static std::function<bool()> TellWindow(std::function<HWND()> window);
    void Serve(HANDLE pipe);
    void ServeClient(HANDLE pipe);
    // Waits for an overlapped call on the pipe; false (the call cancelled) on time-out or stop.
    bool Await(HANDLE pipe, OVERLAPPED& call, DWORD milliseconds, DWORD& bytes, DWORD& error);
    void Reply(HANDLE pipe, int exitCode, const std::wstring& text);

    ScriptRequestQueue& queue_;
    std::function<bool()> tell_;
    const ChannelOwner owner_;
    const std::vector<BYTE> ownUser_;  // the user Torvik runs as, as its SID's bytes
    HANDLE stop_ = nullptr;
    std::thread thread_;
};

}  // namespace torvik::win32
