#include "platform/win32/ScriptChannel.h"

#include <aclapi.h>
#include <sddl.h>

#include <cctype>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/CallerOutput.h"
#include "platform/win32/Gbk.h"
#include "platform/win32/SingleInstance.h"

namespace torvik::win32 {
namespace {

const wchar_t kRequestMark[] = L"TRV2";        // the first word of a request of this version
constexpr DWORD kRequestBytes = 16 * 1024;     // far above the longest reason
constexpr DWORD kReplyBytes = 1024 * 1024;    // an agent's first exchange carries the whole window
constexpr DWORD kCallerWaitMs = 15000;         // the script's whole wait
constexpr DWORD kCarryOutMs = 10000;           // the window's: within the script's, so a drop is told
constexpr DWORD kReadRequestMs = 2000;         // a client that connects and says nothing
constexpr DWORD kLingerMs = 2000;              // for the client to read the answer before the pipe is reset
// What a client may do with the pipe: read and write its messages and set its read mode;
// not FILE_CREATE_PIPE_INSTANCE, which GENERIC_WRITE would include.
constexpr DWORD kClientAccess = FILE_READ_DATA | FILE_WRITE_DATA | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES |
                                SYNCHRONIZE;
const wchar_t kServiceSuffix[] = L".service";
const wchar_t kWindowRefused[] = L"Refused: only the user Torvik runs as, or the system, may drive it.\r\n";
const wchar_t kServiceRefused[] =
    L"Refused: only an administrator or the system may do this; other users may ask for /status.\r\n";

// A token's facts, or false when it cannot be read.
template <typename Info>
bool TokenFact(HANDLE token, TOKEN_INFORMATION_CLASS kind, std::vector<BYTE>& buffer) {
    DWORD size = 0;
    GetTokenInformation(token, kind, nullptr, 0, &size);
    buffer.assign(size < sizeof(Info) ? sizeof(Info) : size, 0);
    return GetTokenInformation(token, kind, buffer.data(), static_cast<DWORD>(buffer.size()), &size) != FALSE;
}

std::vector<BYTE> TokenUserSid(HANDLE token) {
    std::vector<BYTE> buffer;
    if (!TokenFact<TOKEN_USER>(token, TokenUser, buffer)) return {};
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    if (!IsValidSid(sid)) return {};
    const BYTE* bytes = static_cast<const BYTE*>(sid);
    return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid));
}

std::vector<BYTE> OwnUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    std::vector<BYTE> sid = TokenUserSid(token);
    CloseHandle(token);
    return sid;
}

ClientIntegrity IntegrityOf(HANDLE token) {
    std::vector<BYTE> buffer;
    if (!TokenFact<TOKEN_MANDATORY_LABEL>(token, TokenIntegrityLevel, buffer)) return ClientIntegrity::Untrusted;
    const PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
    if (!IsValidSid(sid) || *GetSidSubAuthorityCount(sid) == 0) return ClientIntegrity::Untrusted;
    const DWORD level = *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1);
    if (level >= SECURITY_MANDATORY_SYSTEM_RID) return ClientIntegrity::System;
    if (level >= SECURITY_MANDATORY_HIGH_RID) return ClientIntegrity::High;
    if (level >= SECURITY_MANDATORY_MEDIUM_RID) return ClientIntegrity::Medium;
    if (level >= SECURITY_MANDATORY_LOW_RID) return ClientIntegrity::Low;
    return ClientIntegrity::Untrusted;
}

// DOMAIN\user; when the account cannot be named, its SID and the process, so that
// two unnamed clients can still be told apart in the log.
std::string AccountName(PSID sid, const std::string& process) {
    wchar_t name[256] = {}, domain[256] = {};
    DWORD nameSize = 256, domainSize = 256;
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
        return GbkFromWide(domainSize ? std::wstring(domain) + L"\\" + name : std::wstring(name));
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) return "an unknown user" + process;
    const std::string shown = GbkFromWide(text);
    LocalFree(text);
    return shown + process;
}

// BUILTIN\Administrators among the token's groups, enabled (elevated) or for deny only
// (the filtered token of an administrator not elevated): the group is there either way.
bool InAdministrators(HANDLE token) {
    BYTE admins[SECURITY_MAX_SID_SIZE];
    DWORD adminsSize = sizeof admins;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &adminsSize)) return false;
    std::vector<BYTE> buffer;
    if (!TokenFact<TOKEN_GROUPS>(token, TokenGroups, buffer)) return false;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        const SID_AND_ATTRIBUTES& group = groups->Groups[i];
        if ((group.Attributes & (SE_GROUP_ENABLED | SE_GROUP_USE_FOR_DENY_ONLY)) && EqualSid(group.Sid, admins))
            return true;
    }
    return false;
}

// The client as the pipe knows it: the token it connected with (a script gives an
// identification-level one), else its process's token. Nothing the client wrote counts.
ScriptClient ReadPipeClient(HANDLE pipe, const std::vector<BYTE>& ownUser) {
    ScriptClient client;
    client.ownUser = false;
    client.integrity = ClientIntegrity::Untrusted;
    ULONG processId = 0;
    GetNamedPipeClientProcessId(pipe, &processId);
    const std::string process = " (process " + std::to_string(processId) + ")";
    client.name = "an unknown user" + process;
    HANDLE token = nullptr;
    if (ImpersonateNamedPipeClient(pipe)) {
        OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token);
        if (!RevertToSelf()) ExitProcess(1);  // never go on as someone else
    }
    if (!token && processId) {
        if (const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)) {
            OpenProcessToken(handle, TOKEN_QUERY, &token);
            CloseHandle(handle);
        }
    }
    if (!token) return client;
    std::vector<BYTE> user = TokenUserSid(token);
    if (!user.empty()) {
        const PSID sid = user.data();
        client.ownUser = !ownUser.empty() && user == ownUser;
        client.system = IsWellKnownSid(sid, WinLocalSystemSid) != FALSE;
        client.name = AccountName(sid, process);
        client.integrity = IntegrityOf(token);
    }
    client.administrator = InAdministrators(token);
    std::vector<BYTE> buffer;
    if (TokenFact<TOKEN_ELEVATION>(token, TokenElevation, buffer))
        client.elevated = reinterpret_cast<TOKEN_ELEVATION*>(buffer.data())->TokenIsElevated != 0;
    if (TokenFact<DWORD>(token, TokenSessionId, buffer)) std::memcpy(&client.session, buffer.data(), sizeof(DWORD));
    CloseHandle(token);
    return client;
}

// Torvik's own user, LocalSystem and administrators may open the pipe; a network
// logon is denied, and the label keeps out anything below medium integrity.
bool PipeSecurity(SECURITY_ATTRIBUTES& attributes, PSECURITY_DESCRIPTOR& descriptor) {
    std::vector<BYTE> own = OwnUserSid();
    wchar_t* ownText = nullptr;
    if (own.empty() || !ConvertSidToStringSidW(own.data(), &ownText)) return false;
    wchar_t mask[16];
    std::swprintf(mask, 16, L"0x%x", static_cast<unsigned>(kClientAccess | READ_CONTROL));
    const std::wstring sddl = std::wstring(L"D:P(D;;GA;;;NU)(A;;") + mask + L";;;" + ownText + L")(A;;" + mask +
                              L";;;SY)(A;;" + mask + L";;;BA)S:(ML;;NWNR;;;ME)";
    LocalFree(ownText);
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    attributes = {sizeof attributes, descriptor, FALSE};
    return true;
}

// The service's pipe: the system and administrators, and anyone logged on here
// (INTERACTIVE) at medium integrity or above; a network logon denied. Owned by the
// system, so that a client can tell it from a pipe someone else made under its name
// (`owned` false: the process may not name that owner, as when run by hand for a test).
bool ServicePipeSecurity(SECURITY_ATTRIBUTES& attributes, PSECURITY_DESCRIPTOR& descriptor, bool owned) {
    wchar_t mask[16];
    std::swprintf(mask, 16, L"0x%x", static_cast<unsigned>(kClientAccess | READ_CONTROL));
    const std::wstring sddl = std::wstring(owned ? L"O:SY" : L"") + L"D:P(D;;GA;;;NU)(A;;" + mask + L";;;SY)(A;;" +
                              mask + L";;;BA)(A;;" + mask + L";;;IU)S:(ML;;NWNR;;;ME)";
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    attributes = {sizeof attributes, descriptor, FALSE};
    return true;
}

// Whether the pipe is the service's own: owned by the system or the administrators.
bool OwnedByTheSystem(HANDLE pipe) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(pipe, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    const bool trusted = owner && (IsWellKnownSid(owner, WinLocalSystemSid) ||
                                   IsWellKnownSid(owner, WinBuiltinAdministratorsSid));
    LocalFree(descriptor);
    return trusted;
}

// What a command asks of the running copy, for the client table.
ClientAct ActOf(const std::vector<std::string>& args) {
    std::string verb = args.empty() ? std::string() : args[0];
    for (char& c : verb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (verb.empty() || verb == "/status" || verb == "/?") return ClientAct::Status;  // no verb: the usage
    if (verb == kAgentVerb) return ClientAct::AgentSync;
    if (verb == kHandOverVerb) return ClientAct::HandOver;
    return ClientAct::Command;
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

// One overlapped call of the caller's, waited for within what is left of its bound.
bool AwaitCall(HANDLE pipe, OVERLAPPED& call, BOOL started, ULONGLONG deadline, DWORD& bytes) {
    if (!started && GetLastError() != ERROR_IO_PENDING) return false;
    const ULONGLONG now = GetTickCount64();
    const DWORD left = deadline > now ? static_cast<DWORD>(deadline - now) : 0;
    if (WaitForSingleObject(call.hEvent, left) != WAIT_OBJECT_0) {
        CancelIo(pipe);
        GetOverlappedResult(pipe, &call, &bytes, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, &call, &bytes, FALSE) != FALSE;
}

}  // namespace

std::wstring ScriptPipeName(const std::wstring& folder) { return L"\\\\.\\pipe\\" + FolderIdentityName(folder); }

std::wstring ServicePipeName(const std::wstring& folder) { return ScriptPipeName(folder) + kServiceSuffix; }

std::function<bool()> ScriptPipeServer::TellWindow(std::function<HWND()> window) {
    return [window = std::move(window)] {
        const HWND hwnd = window();
        return hwnd && PostMessageW(hwnd, kScriptRequestMessage, 0, 0) != FALSE;
    };
}

ScriptPipeServer::ScriptPipeServer(ScriptRequestQueue& queue, std::function<bool()> tell, ChannelOwner owner)
    : queue_(queue), tell_(std::move(tell)), owner_(owner), ownUser_(OwnUserSid()) {
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!stop_) return;
    const bool service = owner == ChannelOwner::Service;
    const std::wstring name = service ? ServicePipeName(ExeFolder()) : ScriptPipeName(ExeFolder());
    HANDLE pipe = INVALID_HANDLE_VALUE;
    // The service tries its own descriptor owned by the system first, then one owned by default.
    for (int attempt = 0; attempt < (service ? 2 : 1) && pipe == INVALID_HANDLE_VALUE; ++attempt) {
        SECURITY_ATTRIBUTES attributes{};
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!(service ? ServicePipeSecurity(attributes, descriptor, attempt == 0) : PipeSecurity(attributes, descriptor)))
            continue;
        // The first instance and the only one: no other program can serve this name beside us.
        pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                kReplyBytes, kRequestBytes, 0, &attributes);
        LocalFree(descriptor);
        // Someone holds the name already: a second try would not change that.
        if (pipe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) break;
    }
    if (pipe == INVALID_HANDLE_VALUE) return;
    thread_ = std::thread([this, pipe] { Serve(pipe); });
}

ScriptPipeServer::~ScriptPipeServer() {
    if (stop_) SetEvent(stop_);
    if (thread_.joinable()) thread_.join();
    if (stop_) CloseHandle(stop_);
}

bool ScriptPipeServer::Await(HANDLE pipe, OVERLAPPED& call, DWORD milliseconds, DWORD& bytes, DWORD& error) {
    const HANDLE events[] = {call.hEvent, stop_};
    if (WaitForMultipleObjects(2, events, FALSE, milliseconds) != WAIT_OBJECT_0) {
        CancelIo(pipe);
        GetOverlappedResult(pipe, &call, &bytes, TRUE);
        error = ERROR_OPERATION_ABORTED;
        return false;
    }
    const bool done = GetOverlappedResult(pipe, &call, &bytes, FALSE) != FALSE;
    error = done ? ERROR_SUCCESS : GetLastError();
    return done;
}

void ScriptPipeServer::Serve(HANDLE pipe) {
    const HANDLE connected = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    while (connected && WaitForSingleObject(stop_, 0) != WAIT_OBJECT_0) {
        OVERLAPPED call{};
        call.hEvent = connected;
        ResetEvent(connected);
        bool ready = ConnectNamedPipe(pipe, &call) != FALSE || GetLastError() == ERROR_PIPE_CONNECTED;
        if (!ready && GetLastError() == ERROR_IO_PENDING) {
            DWORD bytes = 0, error = 0;
            ready = Await(pipe, call, INFINITE, bytes, error);
        }
        if (ready) ServeClient(pipe);
        DisconnectNamedPipe(pipe);
        if (!ready) WaitForSingleObject(stop_, 100);  // a pipe that keeps failing does not spin
    }
    if (connected) CloseHandle(connected);
    CloseHandle(pipe);
}

void ScriptPipeServer::Reply(HANDLE pipe, int exitCode, const std::wstring& text) {
    std::vector<BYTE> message(sizeof(DWORD));
    const DWORD code = static_cast<DWORD>(exitCode);
    std::memcpy(message.data(), &code, sizeof code);
    const std::size_t room = (kReplyBytes - sizeof(DWORD)) / sizeof(wchar_t);
    const std::size_t length = text.size() < room ? text.size() : room;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
    message.insert(message.end(), bytes, bytes + length * sizeof(wchar_t));
    OVERLAPPED call{};
    call.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!call.hEvent) return;
    DWORD written = 0, error = 0;
    if (WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()), nullptr, &call) ||
        GetLastError() == ERROR_IO_PENDING) {
        if (Await(pipe, call, kLingerMs, written, error)) {
            // Resetting the pipe throws away what the client has not read: let it read and close first.
            BYTE spare = 0;
            ResetEvent(call.hEvent);
            if (!ReadFile(pipe, &spare, 1, nullptr, &call) && GetLastError() == ERROR_IO_PENDING)
                Await(pipe, call, kLingerMs, written, error);
        }
    }
    CloseHandle(call.hEvent);
}

void ScriptPipeServer::ServeClient(HANDLE pipe) {
    std::vector<wchar_t> request(kRequestBytes / sizeof(wchar_t));
    OVERLAPPED call{};
    call.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!call.hEvent) return;
    DWORD bytes = 0, error = 0;
    bool read = ReadFile(pipe, request.data(), kRequestBytes, nullptr, &call) || GetLastError() == ERROR_IO_PENDING ||
                GetLastError() == ERROR_MORE_DATA;
    if (read) read = Await(pipe, call, kReadRequestMs, bytes, error) || error == ERROR_MORE_DATA;
    if (!read) {
        CloseHandle(call.hEvent);
        return;
    }
    if (error == ERROR_MORE_DATA) {
        CloseHandle(call.hEvent);
        Reply(pipe, kExitBadArguments, L"The request is too long.\r\n");
        return;
    }
    std::vector<std::wstring> words = SplitAtNul(request.data(), bytes / sizeof(wchar_t));
    if (words.empty() || words[0] != kRequestMark) {
        CloseHandle(call.hEvent);
        Reply(pipe, kExitBadArguments, L"Not a request this Torvik understands: use the Torvik.exe beside it.\r\n");
        return;
    }
    ScriptExchange exchange;
    for (std::size_t i = 1; i < words.size(); ++i) exchange.args.push_back(GbkFromWide(words[i]));
    exchange.client = ReadPipeClient(pipe, ownUser_);
    // The window copy judges its scripts' commands itself and logs a refusal, as it always
    // has; everything else is judged here, before it reaches the running copy.
    const ClientAct act = ActOf(exchange.args);
    const bool windowJudges = owner_ == ChannelOwner::Window && (act == ClientAct::Status || act == ClientAct::Command);
    if (!windowJudges && JudgeClientAct(exchange.client, act, owner_) == ClientVerdict::Refused) {
        CloseHandle(call.hEvent);
        Reply(pipe, kExitRefused, owner_ == ChannelOwner::Service ? kServiceRefused : kWindowRefused);
        return;
    }

    // An event of this command's own, kept alive by its callback: a late answer to an
    // earlier command can never wake the wait for this one.
    const std::shared_ptr<void> answered(CreateEventW(nullptr, TRUE, FALSE, nullptr), [](HANDLE event) {
        if (event) CloseHandle(event);
    });
    if (!answered.get()) {
        CloseHandle(call.hEvent);
        return;
    }
    const ScriptTicket ticket = queue_.Submit(std::move(exchange), [answered] { SetEvent(answered.get()); });

    // A read that ends when the caller closes its end, or writes what it should not: it has gone.
    BYTE spare = 0;
    ResetEvent(call.hEvent);
    const bool watching = !ReadFile(pipe, &spare, 1, nullptr, &call) && GetLastError() == ERROR_IO_PENDING;
    const HANDLE events[] = {answered.get(), stop_, call.hEvent};
    // The window is told once; before it exists (or while its queue is full) it is told again.
    const ULONGLONG until = GetTickCount64() + kCarryOutMs;
    bool told = false;
    DWORD waited = watching ? WAIT_TIMEOUT : WAIT_OBJECT_0 + 2;  // not watching: it has gone already
    for (ULONGLONG now = GetTickCount64(); watching && now < until; now = GetTickCount64()) {
        if (!told) told = tell_();
        const DWORD left = static_cast<DWORD>(until - now);
        waited = WaitForMultipleObjects(3, events, FALSE, told || left < 250 ? left : 250);
        if (waited != WAIT_TIMEOUT) break;
    }
    const bool callerThere = watching && waited != WAIT_OBJECT_0 + 2;
    bool dropped = false;
    if (waited != WAIT_OBJECT_0) {
        dropped = queue_.Withdraw(ticket);
        // Not dropped: the window took it a moment ago and carries it out; its answer comes at once.
        if (!dropped) WaitForSingleObject(answered.get(), kLingerMs);
    }
    if (watching) {
        CancelIo(pipe);
        GetOverlappedResult(pipe, &call, &bytes, TRUE);
    }
    CloseHandle(call.hEvent);
    if (!callerThere) return;
    int exitCode = kExitNotRunning;
    std::string output;
    const std::wstring from = L"The Torvik running from " + ExeFolder() + L"\\";
    if (queue_.Answer(ticket, exitCode, output))
        Reply(pipe, exitCode, WideFromGbk(output));
    else if (dropped)
        Reply(pipe, kExitNotRunning,
              from + L" did not carry the command out within " + std::to_wstring(kCarryOutMs / 1000) +
                  L" s; it was dropped.\r\n");
    else
        Reply(pipe, kExitNotRunning, from + L" did not answer in time.\r\n");
}

namespace {

enum class Reached { Answered, Absent, Denied, NoAnswer, NotTheService };

// One request and its answer on the pipe `name`, within `deadline`. The service's pipe
// must be owned by the system or the administrators: anyone else's is not told a thing.
Reached Exchange(const std::wstring& name, const std::vector<std::wstring>& args, bool service, ULONGLONG deadline,
                 int& exitCode, std::wstring& text) {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (;;) {
        // An identification-level token: the running copy may learn who asks, never act as them.
        pipe = CreateFileW(name.c_str(), kClientAccess | (service ? READ_CONTROL : 0), 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) break;
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return Reached::Absent;
        if (error == ERROR_ACCESS_DENIED) return Reached::Denied;
        const ULONGLONG now = GetTickCount64();
        if (error != ERROR_PIPE_BUSY || now >= deadline) return Reached::NoAnswer;
        WaitNamedPipeW(name.c_str(), static_cast<DWORD>(deadline - now));
    }
    if (service && !OwnedByTheSystem(pipe)) {
        CloseHandle(pipe);
        return Reached::NotTheService;
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
    std::wstring request = std::wstring(kRequestMark) + L'\0';
    for (const std::wstring& arg : args) request += arg + L'\0';
    std::vector<BYTE> reply(kReplyBytes);
    OVERLAPPED call{};
    call.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD bytes = 0;
    bool answered = call.hEvent &&
                    AwaitCall(pipe, call,
                              WriteFile(pipe, request.data(), static_cast<DWORD>(request.size() * sizeof(wchar_t)),
                                        nullptr, &call),
                              deadline, bytes);
    if (answered) {
        ResetEvent(call.hEvent);
        answered = AwaitCall(pipe, call, ReadFile(pipe, reply.data(), kReplyBytes, nullptr, &call), deadline, bytes) &&
                   bytes >= sizeof(DWORD);
    }
    if (call.hEvent) CloseHandle(call.hEvent);
    CloseHandle(pipe);
    if (!answered) return Reached::NoAnswer;
    DWORD code = 0;
    std::memcpy(&code, reply.data(), sizeof code);
    exitCode = static_cast<int>(code & 0xFF);
    const std::size_t length = (bytes - sizeof(DWORD)) / sizeof(wchar_t);
    text.assign(length, L'\0');
    if (length) std::memcpy(&text[0], reply.data() + sizeof(DWORD), length * sizeof(wchar_t));
    return Reached::Answered;
}

bool IsServicePipe(const std::wstring& name) {
    const std::size_t suffix = std::wcslen(kServiceSuffix);
    return name.size() > suffix && name.compare(name.size() - suffix, suffix, kServiceSuffix) == 0;
}

}  // namespace

bool CallPipe(const std::wstring& pipeName, const std::vector<std::string>& argsGbk, DWORD waitMs, int& exitCode,
              std::string& outputGbk) {
    std::vector<std::wstring> args;
    for (const std::string& arg : argsGbk) args.push_back(WideFromGbk(arg));
    std::wstring text;
    if (Exchange(pipeName, args, IsServicePipe(pipeName), GetTickCount64() + waitMs, exitCode, text) !=
        Reached::Answered)
        return false;
    outputGbk = GbkFromWide(text);
    return true;
}

int RunScriptCaller(int argc, wchar_t** argv, const CallerCheck& check) {
    CallerOutput out;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(GbkFromWide(argv[i]));
    const CallerReply own = check(args);
    if (own.answered) {
        out.Write(own.output);
        return own.exitCode;
    }
    const std::vector<std::wstring> words(argv + 1, argv + argc);
    const std::wstring folder = ExeFolder() + L"\\";
    const ULONGLONG deadline = GetTickCount64() + kCallerWaitMs;
    int exitCode = kExitNotRunning;
    std::wstring text;

    // The service first: when it runs, it holds the board and a window copy is its agent.
    const std::wstring service = L"The Torvik service of " + folder;
    switch (Exchange(ServicePipeName(ExeFolder()), words, true, deadline, exitCode, text)) {
    case Reached::Answered:
        out.Write(text);
        return exitCode;
    case Reached::Denied:
        out.Write(L"Refused: access denied by " + service +
                  L" (this program runs at low integrity, or from another computer).\r\n");
        return kExitRefused;
    case Reached::NotTheService:
        out.Write(L"Refused: the pipe named after " + service +
                  L" is not owned by the system or the administrators; nothing was sent to it.\r\n");
        return kExitRefused;
    case Reached::NoAnswer:
        out.Write(service + L" did not answer.\r\n");
        return kExitNotRunning;
    case Reached::Absent:
        break;
    }

    switch (Exchange(ScriptPipeName(ExeFolder()), words, false, deadline, exitCode, text)) {
    case Reached::Answered:
        out.Write(text);
        return exitCode;
    case Reached::Absent:
        out.Write(L"Torvik is not running from " + folder + L"\r\n");
        return kExitNotRunning;
    case Reached::Denied:
        out.Write(L"Refused: access denied by the Torvik running from " + folder +
                  L" (it runs for another user, or this program runs at low integrity).\r\n");
        return kExitRefused;
    case Reached::NoAnswer:
    case Reached::NotTheService:
        break;
    }
    out.Write(L"The Torvik running from " + folder + L" did not answer.\r\n");
    return kExitNotRunning;
}

}  // namespace torvik::win32
