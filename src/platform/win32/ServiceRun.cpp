#include "platform/win32/ServiceRun.h"

#include <windows.h>

#include <mutex>

#include "app/ServiceTexts.h"
#include "platform/ScriptRequests.h"
#include "platform/win32/CallerOutput.h"
#include "platform/win32/ServiceCommands.h"

namespace torvik::win32 {
namespace {

constexpr DWORD kStartHintMs = 10000;
constexpr DWORD kStopHintMs = 10000;

// One run's link with the service manager. Its status is reported from the main
// thread and from the control handler's, so it is guarded.
class ServiceRunState {
public:
    explicit ServiceRunState(ServiceBody& body) : body_(body) {}

    void Main() {
        handle_ = RegisterServiceCtrlHandlerExW(kServiceName, &ServiceRunState::Control, this);
        if (!handle_) {
            exitCode_ = static_cast<int>(GetLastError());
            return;
        }
        Report(SERVICE_START_PENDING, kStartHintMs);
        EnableShutdownPrivilege();
        Report(SERVICE_RUNNING, 0);
        exitCode_ = body_.Run();
        Report(SERVICE_STOPPED, 0);
    }

    int exitCode() const { return exitCode_; }

private:
    static DWORD WINAPI Control(DWORD control, DWORD, LPVOID, LPVOID context) {
        ServiceRunState& self = *static_cast<ServiceRunState*>(context);
        switch (control) {
        case SERVICE_CONTROL_STOP:
            self.Report(SERVICE_STOP_PENDING, kStopHintMs);
            self.body_.Stop();
            return NO_ERROR;
        case SERVICE_CONTROL_PRESHUTDOWN:
        case SERVICE_CONTROL_SHUTDOWN:
            // The board gets its longest timeout before the service is seen going.
            self.body_.PreShutdown();
            self.Report(SERVICE_STOP_PENDING, kStopHintMs);
            return NO_ERROR;
        case SERVICE_CONTROL_INTERROGATE: return NO_ERROR;
        default: return ERROR_CALL_NOT_IMPLEMENTED;
        }
    }

    void Report(DWORD state, DWORD waitHint) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_) return;  // a control that came late says nothing after the end
        status_.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
        status_.dwCurrentState = state;
        status_.dwControlsAccepted =
            state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PRESHUTDOWN | SERVICE_ACCEPT_SHUTDOWN : 0;
        status_.dwWaitHint = waitHint;
        status_.dwCheckPoint = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING ? ++checkPoint_ : 0;
        status_.dwWin32ExitCode = NO_ERROR;
        status_.dwServiceSpecificExitCode = 0;
        if (state == SERVICE_STOPPED) {
            stopped_ = true;
            // A service-specific error is what the service manager's recovery counts as a failure.
            if (exitCode_ != 0) {
                status_.dwWin32ExitCode = ERROR_SERVICE_SPECIFIC_ERROR;
                status_.dwServiceSpecificExitCode = static_cast<DWORD>(exitCode_);
            }
        }
        SetServiceStatus(handle_, &status_);
    }

    // LocalSystem holds the privilege disabled; the scheduled restart needs it.
    static void EnableShutdownPrivilege() {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid))
            AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        CloseHandle(token);
    }

    ServiceBody& body_;
    SERVICE_STATUS_HANDLE handle_ = nullptr;
    std::mutex mutex_;
    SERVICE_STATUS status_{};
    DWORD checkPoint_ = 0;
    bool stopped_ = false;
    int exitCode_ = 0;
};

// The dispatcher calls the service's main with no context of its own: the one run of
// this process is reached through this pointer, set before the dispatcher starts.
ServiceRunState* theRun = nullptr;

void WINAPI ServiceMain(DWORD, LPWSTR*) {
    if (theRun) theRun->Main();
}

}  // namespace

int RunAsService(ServiceBody& body) {
    ServiceRunState run(body);
    theRun = &run;
    wchar_t name[] = L"Torvik";
    const SERVICE_TABLE_ENTRYW table[] = {{name, &ServiceMain}, {nullptr, nullptr}};
    const bool dispatched = StartServiceCtrlDispatcherW(table) != FALSE;
    const DWORD error = GetLastError();
    theRun = nullptr;
    if (!dispatched) {
        CallerOutput out;
        out.Write(error == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT
                      ? NotStartedByServiceManagerLine(FolderLanguage())
                      : ServiceManagerFailedLine(ServiceStep::Start, error, FolderLanguage()));
        return kExitBadArguments;
    }
    return run.exitCode();
}

}  // namespace torvik::win32
