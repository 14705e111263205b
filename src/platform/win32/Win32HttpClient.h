#pragma once

#include <windows.h>
#include <wininet.h>

#include <mutex>

#include "platform/HttpClient.h"

namespace torvik::win32 {

// One GET through WinINet on the caller's thread, with WinINet's connect, send and
// receive time-outs set on its own handles. Abort closes the handles of the call under
// way from another thread, which on Windows makes the blocked call fail where it
// stands. Wine's WinINet does not: a call reading an answer that trickles in stays
// blocked until the server stops (measured with tools/httpcheck), and the caller's
// thread with it.
class Win32HttpClient : public HttpClient {
public:
    bool Get(const std::string& url, unsigned timeoutMs) override;
    void Abort() override;

private:
    // The handles of the Get under way, innermost last; null when not open.
    struct Handles {
        HINTERNET session = nullptr;
        HINTERNET server = nullptr;
        HINTERNET request = nullptr;
    };
    // Keeps a handle the Get has just opened, or closes it at once when the call was
    // aborted meanwhile; false then, and the Get gives up.
    bool Keep(HINTERNET handle, HINTERNET Handles::*slot);
    void CloseAll();  // with mutex_ held

    std::mutex mutex_;
    Handles handles_;
    bool busy_ = false;     // a Get is under way
    bool aborted_ = false;  // ...and Abort has ended it
};

}  // namespace torvik::win32
