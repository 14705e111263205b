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

void Win32Shutdown::RequestForcedReboot() { ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0); }

void Win32Shutdown::MessageBox(const std::string& text) {
    // Titled with the application's name: the executable's file name without its extension.
    MessageBoxW(owner_(), WideFromGbk(text).c_str(), ExecutableBaseName().c_str(), MB_OK);
}

}  // namespace torvik::win32
