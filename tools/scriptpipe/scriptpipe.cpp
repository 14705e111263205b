// A hand-made client of the scripts' pipe of the Torvik running from this tool's
// folder (copy it beside Torvik.exe): sends the words given, as they are, and prints
// what came back. What it can pretend, to show that the running copy goes by the
// pipe alone:
//
//   scriptpipe --window HWND [--claim-torvik] [--copydata] WORD...
//
//   --window HWND    Torvik's main window (as the UI driver prints it, 0x...)
//   --claim-torvik   the request names Torvik's own process and window as its sender,
//                    as the old message-based channel took them from the caller
//   --hold-guard N   stands in for another user's copy instead: holds the folder's
//                    one-copy guard for N seconds with a security descriptor that lets
//                    nobody else open it
//   --copydata       sends the words the old way instead: a WM_COPYDATA to Torvik's
//                    window naming Torvik's own window as the sender; prints whether
//                    anything answered
//
// Prints "exit N" and the answer's text (UTF-8); ends with the answer's exit code,
// 100 when the pipe could not be opened (and its error), 101 when nothing answered.
#include <windows.h>
#include <sddl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/ScriptChannel.h"
#include "platform/win32/SingleInstance.h"

namespace {

void Print(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], n, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

int SendCopyData(HWND torvik, const std::vector<std::wstring>& words) {
    if (!IsWindow(torvik)) {
        Print(L"no Torvik window\n");
        return 101;
    }
    const wchar_t section[] = L"Local\\Torvik-reply-claimed";
    const HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 65536, section);
    std::wstring request = std::wstring(section) + L'\0';
    for (const auto& word : words) request += word + L'\0';
    COPYDATASTRUCT copy{0x54525631, static_cast<DWORD>(request.size() * sizeof(wchar_t)), &request[0]};
    DWORD_PTR result = 0;
    const bool sent = SendMessageTimeoutW(torvik, WM_COPYDATA, reinterpret_cast<WPARAM>(torvik),
                                          reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG, 5000, &result) != 0;
    DWORD written = 0;
    if (const void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 4) : nullptr) {
        std::memcpy(&written, view, sizeof written);
        UnmapViewOfFile(view);
    }
    wchar_t line[128];
    std::swprintf(line, 128, L"copydata sent %d result %lu reply %lu\n", sent ? 1 : 0,
                  static_cast<unsigned long>(result), static_cast<unsigned long>(written));
    Print(line);
    return result == 0 && written == 0 ? 101 : 0;
}

}  // namespace

int HoldGuard(unsigned seconds) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P", SDDL_REVISION_1, &attributes.lpSecurityDescriptor,
                                                              nullptr))
        return 102;
    const std::wstring name = torvik::win32::InstanceMutexName(torvik::win32::ExeFolder());
    if (!CreateMutexW(&attributes, FALSE, name.c_str())) return 102;
    Print(L"holding\n");
    Sleep(seconds * 1000);
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    bool claim = false, copydata = false;
    HWND torvik = nullptr;
    std::vector<std::wstring> words;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--claim-torvik") claim = true;
        else if (arg == L"--copydata") copydata = true;
        else if (arg == L"--hold-guard" && i + 1 < argc)
            return HoldGuard(static_cast<unsigned>(std::wcstoul(argv[++i], nullptr, 10)));
        else if (arg == L"--window" && i + 1 < argc)
            torvik = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::wcstoull(argv[++i], nullptr, 16)));
        else words.push_back(arg);
    }
    if (copydata) return SendCopyData(torvik, words);

    std::wstring request = std::wstring(L"TRV2") + L'\0';
    if (claim) {
        // What a client might say about itself: Torvik's own process and window.
        DWORD processId = 0;
        GetWindowThreadProcessId(torvik, &processId);
        wchar_t claimed[96];
        std::swprintf(claimed, 96, L"/sender:%lu:%p", static_cast<unsigned long>(processId), static_cast<void*>(torvik));
        request = std::wstring(L"TRV2") + L'\0' + claimed + L'\0';
    }
    for (const auto& word : words) request += word + L'\0';
    const std::wstring name = torvik::win32::ScriptPipeName(torvik::win32::ExeFolder());
    const HANDLE pipe = CreateFileW(name.c_str(), FILE_READ_DATA | FILE_WRITE_DATA | FILE_READ_ATTRIBUTES |
                                    FILE_WRITE_ATTRIBUTES | SYNCHRONIZE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const DWORD openError = GetLastError();
    if (pipe == INVALID_HANDLE_VALUE) {
        wchar_t line[64];
        std::swprintf(line, 64, L"open error %lu\n", static_cast<unsigned long>(openError));
        Print(line);
        return 100;
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
    DWORD bytes = 0;
    std::vector<BYTE> reply(65536);
    if (!WriteFile(pipe, request.data(), static_cast<DWORD>(request.size() * sizeof(wchar_t)), &bytes, nullptr) ||
        !ReadFile(pipe, reply.data(), static_cast<DWORD>(reply.size()), &bytes, nullptr) || bytes < 4) {
        Print(L"no answer\n");
        return 101;
    }
    DWORD code = 0;
    std::memcpy(&code, reply.data(), 4);
    std::wstring text(reinterpret_cast<const wchar_t*>(reply.data() + 4), (bytes - 4) / sizeof(wchar_t));
    wchar_t line[32];
    std::swprintf(line, 32, L"exit %lu\n", static_cast<unsigned long>(code));
    Print(line + text);
    CloseHandle(pipe);
    return static_cast<int>(code);
}
