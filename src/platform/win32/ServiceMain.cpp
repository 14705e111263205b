// The service's body: the supervision with no window, composed from the service's
// ports (no window list: on Windows a service cannot see the users' windows; the
// agents in their sessions look for it), served on the service's pipe.
#include "platform/win32/ServiceRun.h"

#include <windows.h>

#include <atomic>
#include <memory>

#include "platform/ScriptRequests.h"
#include "app/ServiceHost.h"
#include "platform/win32/ExecutableFolder.h"
#include "platform/win32/HeadlessDialog.h"
#include "platform/win32/ScriptChannel.h"
#include "platform/win32/SingleInstance.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32DisplayDevices.h"
#include "platform/win32/Win32FileTimes.h"
#include "platform/win32/Win32HidDevices.h"
#include "platform/win32/Win32HttpClient.h"
#include "platform/win32/Win32HttpPost.h"
#include "platform/win32/Win32MetricsServer.h"
#include "platform/win32/Win32MinerApiClient.h"
#include "platform/win32/Win32Power.h"
#include "platform/win32/Win32ProcessLauncher.h"
#include "platform/win32/Win32SerialDevice.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32Shutdown.h"

namespace torvik::win32 {
namespace {

constexpr DWORD kHandOverWaitMs = 10000;  // for a window copy to let the board go
constexpr DWORD kHandOverStepMs = 100;

// No one would see a message box in the service's session, and one that waits for
// an OK no one can give holds the restart for ever: its text goes to the run log.
class ServiceShutdown : public Shutdown {
public:
    explicit ServiceShutdown(std::function<void(const std::string&)> say)
        : system_([] { return HWND(nullptr); }), say_(std::move(say)) {}
    bool OpenProcessToken() override { return system_.OpenProcessToken(); }
    bool EnableShutdownPrivilege() override { return system_.EnableShutdownPrivilege(); }
    void CloseProcessToken() override { system_.CloseProcessToken(); }
    bool RequestForcedReboot() override { return system_.RequestForcedReboot(); }
    void MessageBox(const std::string& text) override { say_(text); }

private:
    Win32Shutdown system_;
    std::function<void(const std::string&)> say_;
};

// A window copy that feeds the board now hands it over: it sets the board's longest
// timeout, lets the port go and ends. The service waits for its pipe to go, so the
// two never hold the board at once.
void TakeBoardFromWindowCopy() {
    const std::wstring windowPipe = ScriptPipeName(ExeFolder());
    int exitCode = 0;
    std::string output;
    if (!CallPipe(windowPipe, {kHandOverVerb}, kHandOverWaitMs, exitCode, output)) return;
    for (DWORD waited = 0; waited < kHandOverWaitMs; waited += kHandOverStepMs) {
        if (!WaitNamedPipeW((L"\\\\.\\pipe\\" + windowPipe).c_str(), 0) && GetLastError() == ERROR_FILE_NOT_FOUND)
            break;
        Sleep(kHandOverStepMs);
    }
    Sleep(500);  // the process ends after its pipe: its handles on the port go with it
}

class SupervisionService : public ServiceBody {
public:
    int Run() override {
        TakeBoardFromWindowCopy();
        // Everything below lives until the process ends: a request WinHTTP could not
        // abort may still be blocked on its thread, as in the window program.
        auto* parts = new Parts();
        dialog_.store(&parts->dialog);
        parts->dialog.ServeScriptRequests(parts->requests);
        parts->host.reset(new ServiceHost(
            ServicePorts{parts->dialog, parts->clock, parts->serialDevice, parts->hidDevices, parts->displayDevices,
                         parts->shutdown, parts->shell, parts->http, parts->power, parts->metrics, parts->fileTimes,
                         parts->post, parts->minerApi, parts->launcher},
            parts->dialog));
        host_.store(parts->host.get());
        if (stopAsked_) Stop();  // the service manager asked before there was anyone to tell
        parts->pipe.reset(new ScriptPipeServer(parts->requests, [dialog = &parts->dialog] { return dialog->TellScriptRequests(); },
                                               ChannelOwner::Service));
        parts->dialog.RunModal(*parts->host);
        return 0;
    }
    void Stop() override {
        stopAsked_ = true;
        Call([](ServiceHost& host) { host.Stop(); });
    }
    void PreShutdown() override {
        Call([](ServiceHost& host) { host.PreShutdown(); });
    }

private:
    struct Parts {
        SingleInstance guard;  // the folder's one-copy guard: no window copy feeds beside the service
        Win32Clock clock;
        Win32SerialDevice serialDevice;
        HeadlessDialog dialog{GetModuleHandleW(nullptr)};
        Win32HidDevices hidDevices{[] { return HWND(nullptr); }};  // the search looks again each time
        Win32DisplayDevices displayDevices;
        ServiceShutdown shutdown{[this](const std::string& text) {
            if (host) host->monitor().AppendLog(text);
        }};
        Win32Shell shell;
        Win32HttpClient http{ProxySource::WinHttpSetting};
        Win32Power power;
        Win32MetricsServer metrics;
        Win32FileTimes fileTimes;
        Win32HttpPost post{ProxySource::WinHttpSetting};
        Win32MinerApiClient minerApi;
        Win32ProcessLauncher launcher;  // unused: the miner's restart runs in an agent's session
        ScriptRequestQueue requests;
        std::unique_ptr<ServiceHost> host;
        std::unique_ptr<ScriptPipeServer> pipe;
    };

    // The service manager's calls come on its own thread: they run on the service's.
    void Call(void (*action)(ServiceHost&)) {
        HeadlessDialog* dialog = dialog_.load();
        ServiceHost* host = host_.load();
        if (!dialog || !host) return;
        dialog->Post([host, action] { action(*host); });
    }

    std::atomic<bool> stopAsked_{false};
    std::atomic<HeadlessDialog*> dialog_{nullptr};
    std::atomic<ServiceHost*> host_{nullptr};
};

}  // namespace

int RunServiceMain() {
    static SupervisionService service;
    return RunAsService(service);
}

}  // namespace torvik::win32
