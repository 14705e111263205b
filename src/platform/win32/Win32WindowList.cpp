#include "platform/win32/Win32WindowList.h"

#include <windows.h>

#include <exception>
#include <string>

#include "platform/win32/Gbk.h"

namespace torvik::win32 {
namespace {

HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

struct Enumeration {
    const std::function<void(WindowHandle)>* visit;
    std::exception_ptr failure;
};

BOOL CALLBACK VisitWindow(HWND window, LPARAM context) {
    auto* enumeration = reinterpret_cast<Enumeration*>(context);
    // An exception must not unwind through user32's frames: stop here and rethrow
    // once EnumWindows has returned.
    try {
        (*enumeration->visit)(reinterpret_cast<WindowHandle>(window));
    } catch (...) {
        enumeration->failure = std::current_exception();
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void Win32WindowList::EnumTopLevel(const std::function<void(WindowHandle)>& visit) {
    Enumeration enumeration{&visit, nullptr};
    EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&enumeration));
    if (enumeration.failure) std::rethrow_exception(enumeration.failure);
}

std::uint32_t Win32WindowList::Style(WindowHandle window) {
    // The window's own style bits, not IsWindowVisible (which also asks its parents).
    return static_cast<std::uint32_t>(GetWindowLongW(ToHwnd(window), GWL_STYLE));
}

bool Win32WindowList::Title(WindowHandle window, std::string& title) {
    // This runs on the probe's worker thread. GetWindowText and GetWindowTextLength send
    // WM_GETTEXT / WM_GETTEXTLENGTH to the windows of our own process, whose thread may
    // be busy or waiting for this read (Wine sends WM_GETTEXTLENGTH to every window,
    // costing a round trip to each program). InternalGetWindowText reads the title from
    // the window itself and sends nothing. 255 UTF-16 units give at least the 127 GBK
    // bytes that count.
    const HWND hwnd = ToHwnd(window);
    wchar_t text[256];
    SetLastError(ERROR_SUCCESS);
    const int copied = InternalGetWindowText(hwnd, text, 256);
    // Nothing copied is an empty title unless the window has gone meanwhile.
    if (copied <= 0 && (GetLastError() == ERROR_INVALID_WINDOW_HANDLE || !IsWindow(hwnd))) return false;
    title = GbkFromWide(std::wstring(text, static_cast<std::size_t>(copied > 0 ? copied : 0)));
    return true;
}

bool Win32WindowList::IsHung(WindowHandle window) { return IsHungAppWindow(ToHwnd(window)) != FALSE; }

bool Win32WindowList::IsGhost(WindowHandle window) {
    // The window manager's ghost windows have a class of their own; reading a class
    // name sends the window nothing.
    wchar_t className[8];
    return GetClassNameW(ToHwnd(window), className, 8) == 5 && std::wstring(className) == L"Ghost";
}

}  // namespace torvik::win32
