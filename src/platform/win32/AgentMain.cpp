/*
 * Starts the agent window of a user's session and probes the folder's service pipe. A Local named
 * mutex lets only the first agent in a session run, while a later start brings the running one
 * forward. The agent then gets Win32 implementations of its ports and an AgentLink to the service
 * pipe, and runs modally. ServicePipeAnswers sends a one-off goodbye under a fresh id and counts
 * exit code 0 as an answer. AwaitServicePipe repeats that probe every 250 ms until a deadline.
 */
#include "platform/win32/AgentMain.h"

#include <commctrl.h>

#include <cstdio>
#include <random>

#include "app/AgentDlg.h"
#include "app/AgentMessages.h"
#include "platform/ScriptRequests.h"
#include "platform/win32/AgentLink.h"
#include "platform/win32/ScriptChannel.h"
#include "platform/win32/SingleInstance.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Dialog.h"
#include "platform/win32/Win32ProcessLauncher.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32StartupShortcut.h"
#include "platform/win32/Win32WindowList.h"
#include "ui/ControlIds.h"

namespace torvik::win32 {

namespace {

constexpr DWORD kHelloWaitMs = 2000;

// The session's guard: Local, so each logged-on user's session has an agent of its own.
class SessionGuard {
public:
    SessionGuard() {
        mutex_ = CreateMutexW(nullptr, FALSE, (L"Local\\" + FolderIdentityName(ExeFolder()) + L"-agent").c_str());
        // GetLastError is read straight after CreateMutexW, while it still describes that call; an
        // existing name, or no mutex at all, makes this start not the first.
        first_ = mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
    }
    ~SessionGuard() {
        if (mutex_) CloseHandle(mutex_);
    }
    SessionGuard(const SessionGuard&) = delete;
    SessionGuard& operator=(const SessionGuard&) = delete;
    bool first() const { return first_; }

private:
    HANDLE mutex_ = nullptr;
    bool first_ = false;
};

}  // namespace

std::string NewAgentId() {
    std::random_device random;
    // Each draw fills one half of the 64-bit value: high 0x1 and low 0x2 give 0x0000000100000002
    // before the XORs.
    const unsigned long long high = random(), low = random();
    // The process and the moment too, should the source repeat itself.
    const unsigned long long id =
        ((high << 32) | low) ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^ GetTickCount64();
    char text[17];
    // Zero-padded to exactly 16 hex digits; the 17th byte holds the terminating NUL.
    std::snprintf(text, sizeof text, "%016llx", id);
    return text;
}

bool ServicePipeAnswers() {
    AgentRequest hello;
    hello.agentId = NewAgentId();
    hello.bye = true;
    int exitCode = -1;
    std::string output;
    return CallPipe(ServicePipeName(ExeFolder()), {kAgentVerb, EncodeAgentRequest(hello)}, kHelloWaitMs, exitCode,
                    output) &&
           exitCode == 0;
}

bool AwaitServicePipe(DWORD milliseconds) {
    constexpr DWORD kStepMs = 250;
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        if (ServicePipeAnswers()) return true;
        // No further try is started when it would fall at or past the deadline. With 1000 ms and
        // instant answers, tries run at 0, 250, 500 and 750 ms, then it gives up. A single try can
        // itself wait up to 2000 ms.
        if (GetTickCount64() + kStepMs >= deadline) return false;
        Sleep(kStepMs);
    }
}

int RunAsAgent(HINSTANCE instance) {
    SessionGuard guard;
    if (!guard.first()) {
        ShowRunningInstance();
        return 0;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    Win32Clock clock;
    Win32Dialog dialog(instance, res::kMainDialog, res::kAboutDialog);
    Win32WindowList windows;
    Win32StartupShortcut startupShortcut;
    Win32Shell shell;
    Win32ProcessLauncher launcher;  // the miner's restart, as this session's user
    // Locals end in reverse order, so the agent is destroyed before the link, whose destructor
    // then gives a last request up to a second to go out.
    AgentLink link(ServicePipeName(ExeFolder()));
    AgentDlg agent(AgentPorts{dialog, clock, link, windows, startupShortcut, shell, launcher}, NewAgentId());
    dialog.RunModal(agent);
    return 0;
}

}  // namespace torvik::win32
