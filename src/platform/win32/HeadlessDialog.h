// The dialog host of the service: the main window's controls kept in memory (an
// agent shows them on a desktop) and a message-only window for the timers, the
// scripts' queue and calls from other threads. Runs the handler until EndDialog.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "platform/ControlStore.h"
#include "platform/DialogMessages.h"
#include "platform/ScriptRequests.h"

namespace torvik::win32 {

class HeadlessDialog : public ControlStore, public DialogHost {
public:
    explicit HeadlessDialog(HINSTANCE instance) : instance_(instance) {}
    HeadlessDialog(const HeadlessDialog&) = delete;
    HeadlessDialog& operator=(const HeadlessDialog&) = delete;

    int RunModal(DialogHandler& handler) override;
    // The message-only window while the run lasts (for the scripts' channel and device
    // notifications); null before and after.
    HWND hwnd() const { return hwnd_; }
    // Where the scripts' channel leaves its commands for the handler to carry out.
    void ServeScriptRequests(ScriptRequestQueue& queue) { scriptRequests_ = &queue; }
    // Runs `call` on the loop's thread; from any thread. Calls posted before the run
    // starts run when it starts; calls still waiting when it ends are dropped.
    void Post(std::function<void()> call);

    void SetTimer(int timerId, unsigned periodMs) override;
    void KillTimer(int timerId) override;
    void EndDialog(int result) override;
    std::string LoadStringResource(int id) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void RunPosted();

    HINSTANCE instance_;
    std::atomic<HWND> hwnd_{nullptr};  // read by other threads too
    DialogHandler* handler_ = nullptr;
    ScriptRequestQueue* scriptRequests_ = nullptr;
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace torvik::win32
