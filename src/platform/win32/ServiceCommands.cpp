/*
 * Carries out the service verbs install and uninstall in the caller's own process, printing each
 * outcome as one line in the folder's language and returning an exit code. Each verb gets its own
 * ServiceCommand. Install makes sure the caller is an elevated administrator and the folder is
 * protected, then either reuses a registration from this same folder or creates, configures and
 * starts a new one. Uninstall waits out a pending start, asks the service to stop, polls until it
 * has stopped and deletes it. Every service-manager handle sits in a ServiceHandle, so each early
 * return closes it.
 */
#include "platform/win32/ServiceCommands.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include "app/InstallChecks.h"
#include "app/ServiceTexts.h"
#include "platform/ScriptRequests.h"
#include "platform/win32/CallerOutput.h"
#include "platform/win32/ExecutableFolder.h"
#include "platform/win32/Gbk.h"
#include "platform/win32/ServiceRun.h"
#include "platform/win32/SingleInstance.h"
#include "platform/win32/Win32SecurityFacts.h"
#include "storage/ConfigFile.h"

namespace torvik::win32 {
namespace {

constexpr DWORD kWaitMs = 30000;  // for the service to start or stop
// Poll interval for WaitUntil: one wait of kWaitMs is at most 30000 / 250 = 120 polls.
constexpr DWORD kPollMs = 250;
// Delay before each of the three restarts set in Configure.
constexpr DWORD kRestartDelayMs = 5000;
// In seconds, as the failure-actions reset period is: after a day without failures the restart
// count begins again.
constexpr DWORD kFailureResetSeconds = 24 * 60 * 60;
// Long enough for the service to set the board's longest timeout as Windows shuts down.
constexpr DWORD kPreShutdownMs = 10000;

// Owns one SC_HANDLE and closes it on destruction. Copying is deleted so the handle is never
// closed twice.
class ServiceHandle {
public:
    explicit ServiceHandle(SC_HANDLE handle) : handle_(handle) {}
    ~ServiceHandle() {
        if (handle_) CloseServiceHandle(handle_);
    }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;
    SC_HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    SC_HANDLE handle_;
};

// Lowercases ASCII letters only. That is enough for the verbs and for finding ".exe" in any case.
std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

// The exe of a service's command line: quoted, or up to its ".exe".
std::wstring ExeOfCommandLine(const std::wstring& command) {
    // A quoted exe runs up to the closing quote. For "\"C:\\Torvik\\Torvik.exe\" /service run"
    // this gives C:\Torvik\Torvik.exe; with no closing quote, the rest of the line is taken.
    if (!command.empty() && command[0] == L'"') {
        const std::size_t close = command.find(L'"', 1);
        return command.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
    }
    // The search runs on a lowered copy, but the cut is made in the original, so case is kept. For
    // "C:\T\Torvik.EXE /service run", ".exe" is found at 11 and the first 15 characters are kept;
    // with no ".exe", the text up to the first space is kept.
    const std::size_t exe = Lower(command).find(L".exe");
    return exe == std::wstring::npos ? command.substr(0, command.find(L' ')) : command.substr(0, exe + 4);
}

// Compares by FolderIdentityName, so two spellings of a folder that can be opened compare equal;
// folders that cannot be opened fall back to a hash of their uppercased path.
bool SameFolder(const std::wstring& a, const std::wstring& b) { return FolderIdentityName(a) == FolderIdentityName(b); }

class ServiceCommand {
public:
    // The language is read from config.inf once, when the command is built.
    explicit ServiceCommand(std::string verb) : verb_(std::move(verb)), language_(FolderLanguage()) {}

    int Install() {
        if (const int refused = RefuseUnlessAdministrator()) return refused;
        if (const int refused = RefuseUnsafeFolder()) return refused;
        ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
        if (!manager) return Failed(ServiceStep::Open);
        {
            // Opening succeeds only if the service is registered already. Any error other than
            // does-not-exist is reported as a failed query.
            ServiceHandle installed(
                OpenServiceW(manager.get(), kServiceName, SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_START));
            if (installed) return AlreadyInstalled(installed.get());
            if (GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST) return Failed(ServiceStep::Query);
        }
        // The path is quoted so a folder with spaces is taken whole; ExeOfCommandLine reads it
        // back the same way.
        const std::wstring command = L"\"" + ExecutablePath() + L"\" /service run";
        ServiceHandle service(CreateServiceW(manager.get(), kServiceName, kServiceDisplayName,
                                             SERVICE_CHANGE_CONFIG | SERVICE_START | SERVICE_QUERY_STATUS | DELETE,
                                             SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                             command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
        if (!service) return Failed(ServiceStep::Create);
        if (!Configure(service.get())) {
            // Saved before DeleteService, which may overwrite the last error.
            const DWORD error = GetLastError();
            DeleteService(service.get());  // nothing half set up is left behind
            return Failed(ServiceStep::Configure, error);
        }
        // A failed start leaves the service registered and configured; only the exit code and the
        // printed line report it.
        if (const int failed = StartAndWait(service.get())) return failed;
        out_.Write(InstalledLine(language_));
        return kExitDone;
    }

    int Uninstall() {
        if (const int refused = RefuseUnlessAdministrator()) return refused;
        ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
        if (!manager) return Failed(ServiceStep::Open);
        ServiceHandle service(OpenServiceW(manager.get(), kServiceName, SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
        if (!service) {
            // A service that is not there counts as uninstalled: exit code 0.
            if (GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST) return Failed(ServiceStep::Query);
            out_.Write(NotInstalledLine(language_));
            return kExitDone;
        }
        SERVICE_STATUS_PROCESS status{};
        if (!Query(service.get(), status)) return Failed(ServiceStep::Query);
        // While starting, ServiceRun reports no accepted controls, so the stop waits until the
        // start has ended.
        if (status.dwCurrentState == SERVICE_START_PENDING)
            WaitUntil(service.get(), status, [](DWORD state) { return state != SERVICE_START_PENDING; });
        if (status.dwCurrentState != SERVICE_STOPPED && status.dwCurrentState != SERVICE_STOP_PENDING) {
            SERVICE_STATUS ignored{};
            // ERROR_SERVICE_NOT_ACTIVE means it stopped between the query and the control, which
            // is what was wanted.
            if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &ignored) &&
                GetLastError() != ERROR_SERVICE_NOT_ACTIVE)
                return Failed(ServiceStep::Stop);
            if (!Query(service.get(), status)) return Failed(ServiceStep::Query);
        }
        // Returns with the last state read, stopped or not, after kWaitMs at most.
        WaitUntil(service.get(), status, [](DWORD state) { return state == SERVICE_STOPPED; });
        // Deletion goes ahead even if the stop is still pending. A service already marked for
        // deletion counts as deleted.
        if (!DeleteService(service.get()) && GetLastError() != ERROR_SERVICE_MARKED_FOR_DELETE)
            return Failed(ServiceStep::Delete);
        // Marked for deletion but still running after 30 seconds: exit code 4, with that wait in
        // the line.
        if (status.dwCurrentState != SERVICE_STOPPED) {
            out_.Write(StillStoppingLine(kWaitMs / 1000, language_));
            return kExitServiceManagerFailed;
        }
        out_.Write(UninstalledLine(language_));
        return kExitDone;
    }

    int Usage() {
        out_.Write(ServiceUsageText(language_));
        return kExitBadArguments;
    }

private:
    int RefuseUnlessAdministrator() {
        TokenFacts token;
        HANDLE handle = nullptr;
        bool read = false;
        // A token that cannot be opened or read leaves read false, which gives the
        // needs-administrator line.
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &handle)) {
            read = ReadTokenFacts(handle, token);
            CloseHandle(handle);
        }
        // An administrator whose token still needs elevation is refused with the elevation line
        // rather than the administrator one.
        if (read && IsAdministrator(token) && !NeedsElevation(token)) return 0;
        out_.Write(read && NeedsElevation(token) ? NeedsElevationLine(verb_, language_)
                                                 : NeedsAdministratorLine(verb_, language_));
        return kExitRefused;
    }

    // The service runs as LocalSystem from this folder and reads config.inf from it:
    // no one but administrators and the system may change what is there.
    int RefuseUnsafeFolder() {
        // Under Wine the folder check is skipped with a printed notice, not refused.
        if (RunningUnderWine()) {
            out_.Write(FolderCheckSkippedUnderWineLine(language_));
            return 0;
        }
        const std::wstring folder = ExeFolder();
        // Judges the folder, the exe, and the three files the service reads or writes there,
        // whether or not each exists yet.
        std::vector<PathSecurity> paths{ReadPathSecurity(folder), ReadPathSecurity(ExecutablePath())};
        for (const wchar_t* file : {L"config.inf", L"RunLog.txt", L"ResetHistory.txt"})
            paths.push_back(ReadPathSecurity(folder + L"\\" + file));
        const FolderVerdict verdict = JudgeServiceFolder(paths);
        if (verdict.Safe()) return 0;
        out_.Write(UnsafeFolderLine(verdict, language_));
        return kExitRefused;
    }

    // Installed before: from another folder it stays as it is; from this one it is
    // only made sure to run.
    int AlreadyInstalled(SC_HANDLE service) {
        DWORD size = 0;
        // The first call only learns the size needed. If it reports none, the buffer is at least
        // the bare structure.
        QueryServiceConfigW(service, nullptr, 0, &size);
        std::vector<BYTE> buffer(size ? size : sizeof(QUERY_SERVICE_CONFIGW));
        if (!QueryServiceConfigW(service, reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data()),
                                 static_cast<DWORD>(buffer.size()), &size))
            return Failed(ServiceStep::Query);
        const wchar_t* command = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data())->lpBinaryPathName;
        // A missing command line gives an empty folder, which does not match this one, so the
        // install is refused.
        const std::wstring installedFolder = FolderOf(ExeOfCommandLine(command ? command : L""));
        // Only a registration from this folder is reused. One from elsewhere is left as it is,
        // with exit code 3.
        if (!SameFolder(installedFolder, ExeFolder())) {
            out_.Write(InstalledElsewhereLine(GbkFromWide(installedFolder), language_));
            return kExitRefused;
        }
        if (const int failed = StartAndWait(service)) return failed;
        out_.Write(AlreadyInstalledLine(language_));
        return kExitDone;
    }

    bool Configure(SC_HANDLE service) {
        std::wstring description = WideFromGbk(ServiceDescriptionText(language_));
        // The structure needs a writable pointer; `description` outlives every call below that
        // reads it.
        SERVICE_DESCRIPTIONW describe{&description[0]};
        // Three restart actions, one for each of the first three failures, each after 5 seconds.
        SC_ACTION restarts[3] = {{SC_ACTION_RESTART, kRestartDelayMs},
                                 {SC_ACTION_RESTART, kRestartDelayMs},
                                 {SC_ACTION_RESTART, kRestartDelayMs}};
        SERVICE_FAILURE_ACTIONSW failures{};
        failures.dwResetPeriod = kFailureResetSeconds;
        failures.cActions = 3;
        failures.lpsaActions = restarts;
        // Also when the service stops itself with an error, not only when it crashes.
        SERVICE_FAILURE_ACTIONS_FLAG onErrors{TRUE};
        SERVICE_PRESHUTDOWN_INFO preShutdown{kPreShutdownMs};
        if (!ChangeServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, &describe) ||
            !ChangeServiceConfig2W(service, SERVICE_CONFIG_FAILURE_ACTIONS, &failures) ||
            !ChangeServiceConfig2W(service, SERVICE_CONFIG_PRESHUTDOWN_INFO, &preShutdown))
            return false;
        // This setting comes last, so an unsupported level under Wine cannot stop the three
        // settings before it.
        if (ChangeServiceConfig2W(service, SERVICE_CONFIG_FAILURE_ACTIONS_FLAG, &onErrors)) return true;
        // Wine's service manager has no such setting (ERROR_INVALID_LEVEL): say so and go on there.
        if (GetLastError() != ERROR_INVALID_LEVEL || !RunningUnderWine()) return false;
        out_.Write(FailureFlagUnknownUnderWineLine(language_));
        return true;
    }

    static bool Query(SC_HANDLE service, SERVICE_STATUS_PROCESS& status) {
        DWORD size = 0;
        // The required size is not used, since the structure passed is already
        // SERVICE_STATUS_PROCESS.
        return QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                                    &size) != FALSE;
    }

    // Polls until the service's state is one `done` accepts, for kWaitMs at most.
    template <typename Done>
    static void WaitUntil(SC_HANDLE service, SERVICE_STATUS_PROCESS& status, Done done) {
        // GetTickCount64 does not wrap, so the deadline comparison holds. A failed query ends the
        // wait early with the last status.
        const ULONGLONG until = GetTickCount64() + kWaitMs;
        while (!done(status.dwCurrentState) && GetTickCount64() < until) {
            Sleep(kPollMs);
            if (!Query(service, status)) return;
        }
    }

    // 0 once the service runs; else the exit code, its line printed.
    int StartAndWait(SC_HANDLE service) {
        SERVICE_STATUS_PROCESS status{};
        if (!Query(service, status)) return Failed(ServiceStep::Query);
        // A service still stopping cannot be started, so that is waited out first.
        if (status.dwCurrentState == SERVICE_STOP_PENDING)
            WaitUntil(service, status, [](DWORD state) { return state != SERVICE_STOP_PENDING; });
        if (status.dwCurrentState == SERVICE_STOPPED) {
            // ERROR_SERVICE_ALREADY_RUNNING means another start won the race; the wait below then
            // sees it running.
            if (!StartServiceW(service, 0, nullptr) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING)
                return Failed(ServiceStep::Start);
            if (!Query(service, status)) return Failed(ServiceStep::Query);
        }
        // Stopped counts as done too, so a service that fails while starting ends the wait at
        // once.
        WaitUntil(service, status, [](DWORD state) { return state == SERVICE_RUNNING || state == SERVICE_STOPPED; });
        if (status.dwCurrentState == SERVICE_RUNNING) return 0;
        if (status.dwCurrentState == SERVICE_STOPPED) {
            // Shows the body's own exit code when ServiceRun reported it as a service-specific
            // error, otherwise the Win32 code.
            out_.Write(StoppedWhileStartingLine(status.dwWin32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR
                                                    ? status.dwServiceSpecificExitCode
                                                    : status.dwWin32ExitCode,
                                                language_));
        } else {
            out_.Write(StillStartingLine(kWaitMs / 1000, language_));
        }
        return kExitServiceManagerFailed;
    }

    // Takes the error explicitly for callers whose later calls would overwrite GetLastError.
    int Failed(ServiceStep step, DWORD error) {
        out_.Write(ServiceManagerFailedLine(step, error, language_));
        return kExitServiceManagerFailed;
    }
    int Failed(ServiceStep step) { return Failed(step, GetLastError()); }

    const std::string verb_;
    const LanguageIndex language_;
    CallerOutput out_;
};

}  // namespace

LanguageIndex FolderLanguage() {
    // A missing or unreadable file gives empty text, so no value is found and English is used.
    std::ifstream file(kConfigFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string value;
    // Only the lowest bit is kept, so the index is always 0 or 1; a value of 3, for example, gives
    // 1.
    return FindConfigValue(text, "language", value) ? static_cast<LanguageIndex>(ConfigNumber(value) & 1) : kEnglish;
}

int RunServiceCommand(const std::vector<std::wstring>& args) {
    // Needs exactly "/service" and one verb, matched in any case. Any other count, or an unknown
    // verb, prints the usage with exit code 2.
    const std::wstring verb = args.size() == 2 ? Lower(args[1]) : L"";
    if (verb == L"install") return ServiceCommand("install").Install();
    if (verb == L"uninstall") return ServiceCommand("uninstall").Uninstall();
    return ServiceCommand("").Usage();
}

}  // namespace torvik::win32
