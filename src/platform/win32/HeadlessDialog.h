// The dialog host of the service: the main window's controls kept in memory (an
// agent shows them on a desktop) and a loop of its own for the timers, the scripts'
// queue and calls from other threads. Runs the handler until EndDialog. It makes no
// window, not even a message-only one: a service's window station may have no
// window driver at all (Wine's has none), and nothing here needs one.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/ControlStore.h"
#include "platform/DialogMessages.h"
#include "platform/ScriptRequests.h"

namespace torvik::win32 {

class HeadlessDialog : public ControlStore, public DialogHost {
public:
    explicit HeadlessDialog(HINSTANCE instance);
    ~HeadlessDialog() override;
    HeadlessDialog(const HeadlessDialog&) = delete;
    HeadlessDialog& operator=(const HeadlessDialog&) = delete;

    int RunModal(DialogHandler& handler) override;
    // Where the scripts' channel leaves its commands for the handler to carry out.
    void ServeScriptRequests(ScriptRequestQueue& queue) { scriptRequests_ = &queue; }
    // Wakes the loop to carry out the scripts' commands waiting; from any thread.
    bool TellScriptRequests();
    // Runs `call` on the loop's thread; from any thread. Calls posted before the run
    // starts run when it starts; calls still waiting when it ends are dropped.
    void Post(std::function<void()> call);

    void SetTimer(int timerId, unsigned periodMs) override;
    void KillTimer(int timerId) override;
    void EndDialog(int result) override;
    std::string LoadStringResource(int id) override;

private:
    struct Due {
        unsigned periodMs;
        ULONGLONG nextMs;
    };
    void RunPosted();
    // Dispatches every timer that is due; returns how long the loop may sleep.
    DWORD FireDueTimers();

    HINSTANCE instance_;
    HANDLE wake_ = nullptr;  // auto-reset: a call posted, a command waiting, the end
    DialogHandler* handler_ = nullptr;
    ScriptRequestQueue* scriptRequests_ = nullptr;
    std::map<int, Due> due_;  // the loop's thread only
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace torvik::win32
