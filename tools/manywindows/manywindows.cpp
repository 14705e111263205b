// Fills the desktop with top-level windows, to load the program-window probe and the
// process picker: COUNT small visible windows, titled "Filler 00001" and so on in
// reverse order of creation (so the list box has to sort them), every tenth one
// untitled. It ends when any of them is closed, or after --seconds N.
//
//   manywindows COUNT [--seconds N]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kClassName[] = L"TorvikFillerWindow";
constexpr UINT_PTR kEndTimer = 1;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kEndTimer) {
            PostQuitMessage(0);
            return 0;
        }
        break;
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool ParseCount(const wchar_t* text, unsigned& value) {
    wchar_t* end = nullptr;
    value = static_cast<unsigned>(std::wcstoul(text, &end, 10));
    return end != text && *end == L'\0';
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    unsigned count = 0, seconds = 0;
    bool ok = __argc >= 2 && ParseCount(__wargv[1], count);
    for (int i = 2; ok && i < __argc; ++i)
        ok = std::wcscmp(__wargv[i], L"--seconds") == 0 && i + 1 < __argc && ParseCount(__wargv[++i], seconds);
    if (!ok) {
        MessageBoxW(nullptr, L"usage: manywindows COUNT [--seconds N]", L"manywindows", MB_OK);
        return 2;
    }

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) return 1;

    HWND first = nullptr;
    for (unsigned i = count; i > 0; --i) {
        wchar_t title[32] = L"";
        if (i % 10 != 0) std::swprintf(title, 32, L"Filler %05u", i);
        // Small, without a task-bar button, stacked in one corner of the screen.
        const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, title, WS_POPUP | WS_VISIBLE,
                                            1200 + static_cast<int>(i % 40), 900 + static_cast<int>(i % 40),
                                            40, 40, nullptr, nullptr, instance, nullptr);
        if (!window) return 1;
        if (!first) first = window;
    }
    if (seconds > 0) SetTimer(first, kEndTimer, seconds * 1000u, nullptr);
    std::printf("ready %u\n", count);
    std::fflush(stdout);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
