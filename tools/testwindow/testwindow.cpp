// Plays the watched program: one top-level window with the title given on the command
// line. It ends when the window is closed.
//
//   testwindow TITLE [--seconds N] [--hang-after N] [--timer MS] [--ghosted] [--hidden] [--minimized] [--dialog]
//
//   --seconds N   close the window after N seconds
//   --timer MS    a timer every MS milliseconds that does nothing (a window as busy at rest as one fed by a timer)
//   --hang-after N  stop answering messages after N seconds, for good (a frozen program)
//   --ghosted     when it stops answering, hide the window behind a stand-in of class
//                 "Ghost" titled "TITLE (Not Responding)" that keeps answering, as Windows
//                 does once a hung window gets the user's input
//   --hidden      create the window without WS_VISIBLE
//   --minimized   show it minimised (still visible in the style bits)
//   --dialog      a dialog window (class #32770), as many programs' main windows are
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kClassName[] = L"TorvikTestWindow";
constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT_PTR kHangTimer = 2;
constexpr UINT_PTR kIdleTimer = 3;

struct Options {
    std::wstring title;
    unsigned seconds = 0;
    unsigned hangAfter = 0;
    unsigned timerMs = 0;
    bool hidden = false;
    bool minimized = false;
    bool dialog = false;
    bool ghosted = false;
};

Options g_options;  // read by the window procedure and the ghost's thread

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
    bool haveTitle = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--hidden") {
            options.hidden = true;
        } else if (arg == L"--ghosted") {
            options.ghosted = true;
        } else if (arg == L"--minimized") {
            options.minimized = true;
        } else if (arg == L"--dialog") {
            options.dialog = true;
        } else if ((arg == L"--seconds" || arg == L"--hang-after" || arg == L"--timer") && i + 1 < argc) {
            wchar_t* end = nullptr;
            const unsigned long value = std::wcstoul(argv[++i], &end, 10);
            if (end == argv[i] || *end != L'\0') return false;
            unsigned& field = arg == L"--seconds" ? options.seconds
                              : arg == L"--timer" ? options.timerMs
                                                  : options.hangAfter;
            field = static_cast<unsigned>(value);
        } else if (!haveTitle) {
            options.title = arg;
            haveTitle = true;
        } else {
            return false;
        }
    }
    return haveTitle;
}

DWORD WINAPI RunGhost(void*) {
    WNDCLASSEXW ghostClass{};
    ghostClass.cbSize = sizeof ghostClass;
    ghostClass.lpfnWndProc = DefWindowProcW;
    ghostClass.hInstance = GetModuleHandleW(nullptr);
    ghostClass.lpszClassName = L"Ghost";
    RegisterClassExW(&ghostClass);
    const std::wstring title = g_options.title + L" (Not Responding)";
    CreateWindowExW(0, L"Ghost", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 320,
                    160, nullptr, nullptr, ghostClass.hInstance, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kCloseTimer) {
            KillTimer(window, kCloseTimer);
            PostMessageW(window, WM_CLOSE, 0, 0);
            return 0;
        }
        if (wParam == kHangTimer) {
            KillTimer(window, kHangTimer);
            if (g_options.ghosted) {
                CloseHandle(CreateThread(nullptr, 0, RunGhost, nullptr, 0, nullptr));
                ShowWindow(window, SW_HIDE);
            }
            for (;;) Sleep(INFINITE);  // the message queue is never read again
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    Options& options = g_options;
    if (!ParseOptions(__argc, __wargv, options)) {
        MessageBoxW(nullptr,
                    L"usage: testwindow TITLE [--seconds N] [--hang-after N] [--timer MS] [--ghosted] [--hidden] "
                    L"[--minimized] [--dialog]",
                    L"testwindow", MB_OK);
        return 2;
    }

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) return 1;

    DWORD style = WS_OVERLAPPEDWINDOW;
    if (!options.hidden) style |= WS_VISIBLE;
    if (options.minimized) style |= WS_MINIMIZE;
    // The system's dialog class keeps its own window procedure: the test ends the process.
    const HWND window = CreateWindowExW(0, options.dialog ? L"#32770" : kClassName, options.title.c_str(),
                                        style | (options.dialog ? WS_CAPTION | WS_SYSMENU : 0), CW_USEDEFAULT,
                                        CW_USEDEFAULT, 320, 160, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    if (options.seconds > 0) SetTimer(window, kCloseTimer, options.seconds * 1000u, nullptr);
    if (options.hangAfter > 0) SetTimer(window, kHangTimer, options.hangAfter * 1000u, nullptr);
    if (options.timerMs > 0) SetTimer(window, kIdleTimer, options.timerMs, nullptr);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
