#include "platform/win32/CallerOutput.h"

#include "platform/TextEncoding.h"
#include "platform/win32/Gbk.h"

namespace torvik::win32 {

CallerOutput::CallerOutput() {
    const HANDLE given = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (given && given != INVALID_HANDLE_VALUE && GetFileType(given) != FILE_TYPE_UNKNOWN) {
        handle_ = given;
        console_ = GetConsoleMode(given, &mode) != FALSE;
        // A pipe or a file is read in the console's code page when the caller has a
        // console (cmd's for /f, PowerShell), else in the OEM one, as they expect.
        if (!console_) {
            const UINT consolePage = AttachConsole(ATTACH_PARENT_PROCESS) ? GetConsoleOutputCP() : 0;
            codePage_ = consolePage ? consolePage : GetOEMCP();
        }
        return;
    }
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // a caller with no console gets the exit code only
    handle_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) handle_ = nullptr;
    console_ = handle_ != nullptr;
    if (console_) Write(L"\r\n");  // the prompt came back before this program ended
}

void CallerOutput::Write(const std::wstring& text) {
    if (!handle_ || text.empty()) return;
    DWORD written = 0;
    if (console_) {
        WriteConsoleW(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = TextInCodePage(GbkFromWide(text), codePage_);
    WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void CallerOutput::Write(const std::string& gbk) { Write(WideFromGbk(gbk)); }

}  // namespace torvik::win32
