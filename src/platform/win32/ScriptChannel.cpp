#include "platform/win32/ScriptChannel.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "app/ScriptCommands.h"
#include "platform/win32/Gbk.h"
#include "platform/win32/SingleInstance.h"

namespace torvik::win32 {
namespace {

constexpr ULONG_PTR kRequestTag = 0x54525631;   // "TRV1": a WM_COPYDATA of ours
constexpr LRESULT kAnsweredMark = 0x5400;       // an older copy's default answer is 0
constexpr DWORD kReplyBytes = 64 * 1024;
constexpr UINT kAnswerTimeoutMs = 15000;
const wchar_t kReplyPrefix[] = L"Local\\Torvik-reply-";

// Where the caller's output goes: the handle it was given when redirected, else
// the console of the process that started it (cmd, PowerShell); none when neither.
class CallerOutput {
public:
    CallerOutput() {
        const HANDLE given = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD mode = 0;
        if (given && given != INVALID_HANDLE_VALUE && GetFileType(given) != FILE_TYPE_UNKNOWN) {
            handle_ = given;
            console_ = GetConsoleMode(given, &mode) != FALSE;
            return;
        }
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // a caller with no console gets the exit code only
        handle_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) handle_ = nullptr;
        console_ = handle_ != nullptr;
        if (console_) Write(L"\r\n");  // the prompt came back before this program ended
    }

    void Write(const std::wstring& text) {
        if (!handle_ || text.empty()) return;
        DWORD written = 0;
        if (console_) {
            WriteConsoleW(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            return;
        }
        // Redirected to a file or a pipe: UTF-8.
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                              nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], bytes, nullptr, nullptr);
        WriteFile(handle_, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }
    void Write(const std::string& gbk) { Write(WideFromGbk(gbk)); }

private:
    HANDLE handle_ = nullptr;
    bool console_ = false;
};

// The user a process runs as, as a copy of its SID's bytes; empty when unknown.
std::vector<BYTE> ProcessUser(DWORD processId) {
    std::vector<BYTE> sid;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return sid;
    HANDLE token = nullptr;
    if (OpenProcessToken(process, TOKEN_QUERY, &token)) {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<BYTE> buffer(size);
        if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
            const PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
            if (IsValidSid(user)) {
                const BYTE* bytes = static_cast<const BYTE*>(user);
                sid.assign(bytes, bytes + GetLengthSid(user));
            }
        }
        CloseHandle(token);
    }
    CloseHandle(process);
    return sid;
}

// Another session's or another user's program may not drive this copy.
bool MayDrive(HWND sender) {
    DWORD processId = 0;
    if (!IsWindow(sender) || !GetWindowThreadProcessId(sender, &processId)) return false;
    DWORD theirs = 0, ours = 0;
    if (!ProcessIdToSessionId(processId, &theirs) || !ProcessIdToSessionId(GetCurrentProcessId(), &ours) ||
        theirs != ours)
        return false;
    const std::vector<BYTE> them = ProcessUser(processId);
    return !them.empty() && them == ProcessUser(GetCurrentProcessId());
}

std::vector<std::wstring> SplitAtNul(const wchar_t* text, std::size_t length) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] == L'\0') {
            parts.emplace_back(text + start, i - start);
            start = i + 1;
        }
    return parts;
}

}  // namespace

LRESULT ScriptResult(int exitCode) { return kAnsweredMark | (exitCode & 0xFF); }

bool ReadScriptRequest(WPARAM sender, LPARAM data, ScriptExchange& exchange, std::wstring& replyName) {
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(data);
    if (!copy || copy->dwData != kRequestTag || !copy->lpData || copy->cbData % sizeof(wchar_t) != 0) return false;
    if (!MayDrive(reinterpret_cast<HWND>(sender))) return false;
    // The data is the caller's until the message returns: copied out here.
    const std::vector<std::wstring> parts =
        SplitAtNul(static_cast<const wchar_t*>(copy->lpData), copy->cbData / sizeof(wchar_t));
    if (parts.empty() || parts[0].compare(0, std::wcslen(kReplyPrefix), kReplyPrefix) != 0) return false;
    replyName = parts[0];
    exchange.args.clear();
    for (std::size_t i = 1; i < parts.size(); ++i) exchange.args.push_back(GbkFromWide(parts[i]));
    return true;
}

void WriteScriptReply(const std::wstring& replyName, const std::string& output) {
    const HANDLE section = OpenFileMappingW(FILE_MAP_WRITE, FALSE, replyName.c_str());
    if (!section) return;
    if (void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, kReplyBytes)) {
        std::wstring text = WideFromGbk(output);
        const std::size_t room = (kReplyBytes - sizeof(DWORD)) / sizeof(wchar_t);
        if (text.size() > room) text.resize(room);
        const DWORD length = static_cast<DWORD>(text.size());
        std::memcpy(view, &length, sizeof length);
        std::memcpy(static_cast<BYTE*>(view) + sizeof length, text.data(), text.size() * sizeof(wchar_t));
        UnmapViewOfFile(view);
    }
    CloseHandle(section);
}

int RunScriptCaller(int argc, wchar_t** argv) {
    CallerOutput out;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(GbkFromWide(argv[i]));
    const ScriptParse parse = ParseScriptCommand(args);
    if (!parse.ok) {
        out.Write(parse.error + "\r\n" + ScriptUsage());
        return kExitBadArguments;
    }
    if (parse.command.verb == ScriptVerb::Help) {
        out.Write(ScriptUsage());
        return kExitDone;
    }
    const std::wstring notRunning = L"Torvik is not running from " + ExeFolder() + L"\\\r\n";
    const HWND target = FindRunningInstance();
    if (!target) {
        out.Write(notRunning);
        return kExitNotRunning;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"%ls%lu-%lu", kReplyPrefix, static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long>(GetTickCount()));
    const HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kReplyBytes, name);
    // The running copy checks who sends: it needs a window of this process to tell.
    const HWND self = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!section || !self) {
        out.Write(L"Torvik could not be asked: out of resources.\r\n");
        return kExitNotRunning;
    }
    std::wstring request = std::wstring(name) + L'\0';
    for (int i = 1; i < argc; ++i) request += std::wstring(argv[i]) + L'\0';
    COPYDATASTRUCT copy{kRequestTag, static_cast<DWORD>(request.size() * sizeof(wchar_t)), &request[0]};
    DWORD_PTR result = 0;
    const bool answered = SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(self),
                                              reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                              kAnswerTimeoutMs, &result) != 0;
    if (!answered || (result & ~static_cast<DWORD_PTR>(0xFF)) != static_cast<DWORD_PTR>(kAnsweredMark)) {
        out.Write(L"The Torvik running from " + ExeFolder() + L"\\ did not answer (another user's or session's copy, "
                  L"or an older version).\r\n");
        return kExitNotRunning;
    }
    if (const void* view = MapViewOfFile(section, FILE_MAP_READ, 0, 0, kReplyBytes)) {
        DWORD length = 0;
        std::memcpy(&length, view, sizeof length);
        const std::size_t room = (kReplyBytes - sizeof(DWORD)) / sizeof(wchar_t);
        if (length > room) length = static_cast<DWORD>(room);
        std::wstring text(length, L'\0');
        std::memcpy(&text[0], static_cast<const BYTE*>(view) + sizeof length, length * sizeof(wchar_t));
        out.Write(text);
        UnmapViewOfFile(view);
    }
    return static_cast<int>(result & 0xFF);
}

}  // namespace torvik::win32
