#include "platform/win32/HeadlessDialog.h"

#include <utility>

#include "platform/win32/Gbk.h"
#include "platform/win32/ScriptChannel.h"

namespace torvik::win32 {
namespace {

const wchar_t kClassName[] = L"TorvikHeadless";
constexpr UINT kPostedMessage = WM_APP + 0x55;  // calls from other threads wait in posted_

bool RegisterHeadlessClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(instance, kClassName, &wc)) return true;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace

int HeadlessDialog::RunModal(DialogHandler& handler) {
    if (!RegisterHeadlessClass(instance_, &WindowProc)) return -1;
    const HWND hwnd =
        CreateWindowExW(0, kClassName, L"Torvik", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, this);
    if (!hwnd) return -1;
    hwnd_ = hwnd;
    handler_ = &handler;
    // Timers the handler asked for before the window existed.
    for (const auto& [id, period] : Timers()) ::SetTimer(hwnd, static_cast<UINT_PTR>(id), period, nullptr);
    handler.OnInitDialog();
    RunPosted();
    MSG msg;
    while (!Ended() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    hwnd_ = nullptr;
    DestroyWindow(hwnd);
    handler_ = nullptr;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.clear();
    }
    return Result();
}

LRESULT CALLBACK HeadlessDialog::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<HeadlessDialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || !self->handler_) return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT HeadlessDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER: {
        DialogEvent event;
        event.kind = MessageKind::Timer;
        event.param = static_cast<std::uint32_t>(wParam);
        handler_->Dispatch(event);
        return 0;
    }
    case kScriptRequestMessage:
        if (scriptRequests_) CarryOutScriptRequests(*scriptRequests_, *handler_);
        return 0;
    case kPostedMessage:
        RunPosted();
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void HeadlessDialog::Post(std::function<void()> call) {
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.push_back(std::move(call));
    }
    if (const HWND hwnd = hwnd_) PostMessageW(hwnd, kPostedMessage, 0, 0);
}

void HeadlessDialog::RunPosted() {
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> lock(postedMutex_);
            if (posted_.empty() || Ended()) return;
            call = std::move(posted_.front());
            posted_.pop_front();
        }
        call();
    }
}

void HeadlessDialog::SetTimer(int timerId, unsigned periodMs) {
    ControlStore::SetTimer(timerId, periodMs);
    if (const HWND hwnd = hwnd_) ::SetTimer(hwnd, static_cast<UINT_PTR>(timerId), periodMs, nullptr);
}

void HeadlessDialog::KillTimer(int timerId) {
    ControlStore::KillTimer(timerId);
    if (const HWND hwnd = hwnd_) ::KillTimer(hwnd, static_cast<UINT_PTR>(timerId));
}

void HeadlessDialog::EndDialog(int result) {
    ControlStore::EndDialog(result);
    // Wakes the loop, which sees the end.
    if (const HWND hwnd = hwnd_) PostMessageW(hwnd, WM_NULL, 0, 0);
}

std::string HeadlessDialog::LoadStringResource(int id) {
    const wchar_t* text = nullptr;
    const int length = LoadStringW(instance_, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return {};
    return GbkFromWide(std::wstring(text, static_cast<size_t>(length)));
}

}  // namespace torvik::win32
