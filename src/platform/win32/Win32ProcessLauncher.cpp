/*
 * Converts the GBK command line to UTF-16 and starts it with CreateProcessW in a new console. Both
 * handles of the child are closed at once, so its exit is never waited for or seen.
 */
#include "platform/win32/Win32ProcessLauncher.h"

#include <windows.h>

#include <vector>

#include "platform/win32/Gbk.h"

namespace torvik::win32 {

LaunchOutcome Win32ProcessLauncher::Launch(const std::string& commandLine) {
    const std::wstring wide = WideFromGbk(commandLine);
    // An empty command line, or one that fails to convert, fails before any process is tried.
    if (wide.empty()) return LaunchOutcome::Failed;
    std::vector<wchar_t> line(wide.begin(), wide.end());  // CreateProcessW may write into it
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr, &startup,
                        &process))
        return LaunchOutcome::Failed;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return LaunchOutcome::Started;
}

}  // namespace torvik::win32
