#include "platform/win32/Win32Shutdown.h"

#include <string>

#include "platform/win32/ExecutableFolder.h"
#include "platform/win32/Gbk.h"

namespace torvik::win32 {

bool Win32Shutdown::OpenProcessToken() {
    return ::OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token_) != FALSE;
}

bool Win32Shutdown::EnableShutdownPrivilege() {
    TOKEN_PRIVILEGES privileges{};
    LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid);
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    AdjustTokenPrivileges(token_, FALSE, &privileges, 0, nullptr, nullptr);
    return GetLastError() == ERROR_SUCCESS;
}

void Win32Shutdown::CloseProcessToken() {
    if (token_) CloseHandle(token_);
    token_ = nullptr;
}

// InitiateShutdownW forces other sessions and this one closed, which ExitWindowsEx's
// force flag does not do when terminal services are enabled; a planned-maintenance
// reason keeps the restart out of the unexpected-shutdown records.
bool Win32Shutdown::RequestForcedReboot() {
    const DWORD result = InitiateShutdownW(nullptr, nullptr, 0, SHUTDOWN_RESTART | SHUTDOWN_FORCE_OTHERS | SHUTDOWN_FORCE_SELF,
                                           SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_OTHER |
                                               SHTDN_REASON_MINOR_MAINTENANCE);
    return result == ERROR_SUCCESS || result == ERROR_SHUTDOWN_IN_PROGRESS;
}

void Win32Shutdown::MessageBox(const std::string& text) {
    // Titled with the application's name: the executable's file name without its extension.
    MessageBoxW(owner_(), WideFromGbk(text).c_str(), ExecutableBaseName().c_str(), MB_OK);
}

}  // namespace torvik::win32
