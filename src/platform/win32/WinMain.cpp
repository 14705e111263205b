// Entry point of Torvik.exe: wires the Win32 services to the application object.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/MonitorApp.h"
#include "app/ScriptCommands.h"
#include "app/ScriptTexts.h"
#include "platform/win32/Gbk.h"
#include "storage/ConfigFile.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/AgentMain.h"
#include "platform/win32/ExecutableFolder.h"
#include "platform/win32/Win32Dialog.h"
#include "platform/win32/Win32DisplayDevices.h"
#include "platform/win32/Win32FileTimes.h"
#include "platform/win32/Win32HidDevices.h"
#include "platform/win32/Win32HttpClient.h"
#include "platform/win32/Win32HttpPost.h"
#include "platform/win32/Win32MetricsServer.h"
#include "platform/win32/Win32MinerApiClient.h"
#include "platform/win32/Win32ProcessLauncher.h"
#include "platform/win32/Win32Power.h"
#include "platform/win32/Win32SerialDevice.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32Shutdown.h"
#include "platform/win32/ScriptChannel.h"
#include "platform/win32/ServiceCommands.h"
#include "platform/win32/ServiceRun.h"
#include "platform/win32/SingleInstance.h"
#include "platform/win32/Win32StartupShortcut.h"
#include "platform/win32/Win32WindowList.h"
#include "supervision/WindowScan.h"
#include "ui/ControlIds.h"

namespace {

// The language the folder's config.inf names, for a box shown before the window exists.
torvik::LanguageIndex ConfiguredLanguage() {
    std::ifstream file(torvik::kConfigFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string value;
    return torvik::FindConfigValue(text, "language", value)
               ? static_cast<torvik::LanguageIndex>(torvik::ConfigNumber(value) & 1)
               : torvik::kEnglish;
}

void SayHeldByAnotherUser() {
    const std::wstring text = torvik::win32::WideFromGbk(torvik::HeldByAnotherUserText(ConfiguredLanguage()));
    MessageBoxW(nullptr, text.c_str(), L"Torvik", MB_OK | MB_ICONINFORMATION);
}

constexpr DWORD kServiceStartWaitMs = 5000;
constexpr DWORD kAgentAfterHandOverWaitMs = 30000;

// The service took the board over: this session keeps its view of it, started anew
// (this process still holds the guard and the window's pipe until it ends).
void StartAgentAfterHandOver() {
    wchar_t exe[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, exe, static_cast<DWORD>(std::size(exe)));
    if (length == 0 || length >= std::size(exe)) return;
    std::wstring commandLine = L"\"" + std::wstring(exe) + L"\" /service agent";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Before anything touches a file: config.inf and RunLog.txt live beside the
    // program, also when a Run key or a scheduled task starts it in System32.
    torvik::win32::WorkInExecutableFolder();
    // With arguments this start is a script's command to the running copy: it
    // prints the answer, ends with its exit code and never shows a window.
    int argc = 0;
    if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc); argv && argc > 1) {
        // The service's commands are answered here, before any pipe; `run` is the
        // service manager starting the service.
        if (lstrcmpiW(argv[1], L"/service") == 0) {
            if (argc == 3 && lstrcmpiW(argv[2], L"run") == 0) ExitProcess(static_cast<UINT>(torvik::win32::RunServiceMain()));
            // A window that handed the board over starts again as the agent of its session.
            if (argc == 3 && lstrcmpiW(argv[2], L"agent") == 0)
                ExitProcess(static_cast<UINT>(torvik::win32::AwaitServicePipe(kAgentAfterHandOverWaitMs)
                                                  ? torvik::win32::RunAsAgent(instance)
                                                  : torvik::kExitNotRunning));
            ExitProcess(static_cast<UINT>(
                torvik::win32::RunServiceCommand(std::vector<std::wstring>(argv + 1, argv + argc))));
        }
        ExitProcess(static_cast<UINT>(torvik::win32::RunScriptCaller(argc, argv, torvik::AnswerBeforeSending)));
    }
    // While the folder's service runs, the window is its agent in this session: it
    // feeds nothing and takes no guard of the feeding copy's.
    if (torvik::win32::ServicePipeAnswers()) ExitProcess(static_cast<UINT>(torvik::win32::RunAsAgent(instance)));
    torvik::win32::SingleInstance folderInstance;
    if (!folderInstance.first()) {
        if (torvik::win32::ShowRunningInstance()) return 0;
        // No window of the folder on this desktop holds the guard: the service may be
        // starting (it holds the guard before its pipe answers).
        if (torvik::win32::AwaitServicePipe(kServiceStartWaitMs))
            ExitProcess(static_cast<UINT>(torvik::win32::RunAsAgent(instance)));
        if (folderInstance.heldByAnotherUser()) SayHeldByAnotherUser();
        return 0;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    torvik::win32::Win32Clock clock;
    torvik::win32::Win32SerialDevice serialDevice;
    torvik::win32::Win32Dialog dialog(instance, torvik::res::kMainDialog, torvik::res::kAboutDialog);
    torvik::win32::Win32HidDevices hidDevices([&dialog] { return dialog.hwnd(); });
    torvik::win32::Win32DisplayDevices displayDevices;
    torvik::win32::Win32Shutdown shutdown([&dialog] { return dialog.hwnd(); });
    torvik::win32::Win32Shell shell;
    torvik::win32::Win32WindowList windows;
    torvik::WindowScan programTitles(windows);
    torvik::win32::Win32HttpClient http;
    torvik::win32::Win32Power power;
    torvik::win32::Win32StartupShortcut startupShortcut;
    torvik::win32::Win32MetricsServer metrics;
    torvik::win32::Win32FileTimes fileTimes;
    torvik::win32::Win32HttpPost post;
    torvik::win32::Win32MinerApiClient minerApi;
    torvik::win32::Win32ProcessLauncher launcher;
    // Scripts' commands: read on the channel's thread, carried out on the window's.
    torvik::ScriptRequestQueue scriptRequests;
    dialog.ServeScriptRequests(scriptRequests);
    torvik::win32::ScriptPipeServer scriptPipe(scriptRequests, [&dialog] { return dialog.hwnd(); });
    torvik::CMonitorApp app;
    const int ended = app.InitInstance(torvik::Ports{dialog, clock, serialDevice, hidDevices, displayDevices, shutdown, shell,
                                   programTitles, http, power, &startupShortcut, metrics, fileTimes, post, minerApi, launcher},
                     dialog);
    if (ended == torvik::CMonitorDlg::kEndedByHandOver) StartAgentAfterHandOver();
    // The window is gone and the serial port closed. A website request or a notification
    // the platform could not abort may still be blocked on its thread, inside `http` or
    // `post`: end the process here, with every object above still alive, rather than unwind them.
    ExitProcess(0);
}
