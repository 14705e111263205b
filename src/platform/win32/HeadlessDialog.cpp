/*
 * Runs a dialog handler's modal loop on one thread, with no window. Each turn runs the calls
 * posted from other threads, carries out waiting script commands, fires due timers, then sleeps on
 * one auto-reset event until the next timer is due or something wakes it. Post, TellScriptRequests
 * and EndDialog set that event so the sleep ends early. Timers live in due_, used only on the
 * loop's thread, while posted_ is guarded by postedMutex_.
 */
#include "platform/win32/HeadlessDialog.h"

#include <utility>
#include <vector>

#include "platform/win32/Gbk.h"

namespace torvik::win32 {

HeadlessDialog::HeadlessDialog(HINSTANCE instance)
    : instance_(instance), wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

HeadlessDialog::~HeadlessDialog() {
    if (wake_) CloseHandle(wake_);
}

int HeadlessDialog::RunModal(DialogHandler& handler) {
    // Without the event the loop could neither sleep nor be woken, so it does not start.
    if (!wake_) return -1;
    handler_ = &handler;
    handler.OnInitDialog();
    while (!Ended()) {
        RunPosted();
        if (scriptRequests_ && !Ended()) CarryOutScriptRequests(*scriptRequests_, handler);
        if (Ended()) break;
        const DWORD sleepMs = FireDueTimers();
        if (Ended()) break;
        WaitForSingleObject(wake_, sleepMs);
    }
    handler_ = nullptr;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.clear();
    }
    return Result();
}

DWORD HeadlessDialog::FireDueTimers() {
    const ULONGLONG now = GetTickCount64();
    std::vector<int> dueNow;
    for (auto& [id, due] : due_) {
        if (due.nextMs > now) continue;
        dueNow.push_back(id);
        // A loop held up (a slow handler) does not fire a burst to catch up.
        due.nextMs = due.nextMs + due.periodMs > now ? due.nextMs + due.periodMs : now + due.periodMs;
    }
    for (int id : dueNow) {
        if (Ended() || !due_.count(id)) continue;  // killed by an earlier timer's handler
        DialogEvent event;
        event.kind = MessageKind::Timer;
        event.param = static_cast<std::uint32_t>(id);
        handler_->Dispatch(event);
    }
    // With no timers the loop still wakes at least once a second.
    ULONGLONG next = GetTickCount64() + 1000;
    for (const auto& [id, due] : due_) next = due.nextMs < next ? due.nextMs : next;
    const ULONGLONG after = GetTickCount64();
    // A timer already overdue gives a sleep of 0, so the next turn comes at once.
    return next > after ? static_cast<DWORD>(next - after) : 0;
}

bool HeadlessDialog::TellScriptRequests() { return wake_ && SetEvent(wake_) != FALSE; }

void HeadlessDialog::Post(std::function<void()> call) {
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.push_back(std::move(call));
    }
    if (wake_) SetEvent(wake_);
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
        // The call runs outside the lock, so it may Post again without deadlocking.
        call();
    }
}

void HeadlessDialog::SetTimer(int timerId, unsigned periodMs) {
    ControlStore::SetTimer(timerId, periodMs);
    // The first firing comes one period after setting, and setting an existing id restarts its
    // count.
    due_[timerId] = Due{periodMs, GetTickCount64() + periodMs};
}

void HeadlessDialog::KillTimer(int timerId) {
    ControlStore::KillTimer(timerId);
    due_.erase(timerId);
}

void HeadlessDialog::EndDialog(int result) {
    ControlStore::EndDialog(result);
    if (wake_) SetEvent(wake_);  // the loop sees the end
}

std::string HeadlessDialog::LoadStringResource(int id) {
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW hands back a pointer to the resource's own text, which
    // is not NUL-terminated, so the length it returns bounds the copy.
    const int length = LoadStringW(instance_, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return {};
    return GbkFromWide(std::wstring(text, static_cast<size_t>(length)));
}

}  // namespace torvik::win32
