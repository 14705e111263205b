// Torvik as a service: the service manager's side of the run. The body does the
// work; this file reports its states and hands it the manager's controls.
#pragma once

namespace torvik::win32 {

constexpr const wchar_t kServiceName[] = L"Torvik";
constexpr const wchar_t kServiceDisplayName[] = L"Torvik watchdog";

class ServiceBody {
public:
    virtual ~ServiceBody() = default;
    // On the service's main thread; returns when stopped, with the service's exit code
    // (not 0: the service manager counts a failure and its recovery actions restart it).
    virtual int Run() = 0;
    // Called on the control handler's thread.
    virtual void Stop() = 0;
    virtual void PreShutdown() = 0;
};

// Connects to the service manager and runs `body` as the service "Torvik", with
// SE_SHUTDOWN_NAME enabled before Run (LocalSystem holds it disabled). Returns Run's
// exit code; when this process was not started by the service manager, prints so
// and returns the bad-arguments exit code.
int RunAsService(ServiceBody& body);

// `Torvik.exe /service run`.
int RunServiceMain();

}  // namespace torvik::win32
