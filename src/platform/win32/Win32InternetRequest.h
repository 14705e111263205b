#pragma once

#include <windows.h>
#include <wininet.h>

#include <mutex>
#include <string>

namespace torvik::win32 {

// One WinINet request on the caller's thread, with WinINet's connect, send and
// receive time-outs set on its own handles. Abort closes the handles of the request
// under way from another thread, which on Windows makes the blocked call fail where
// it stands. Wine's WinINet does not: a call reading an answer that trickles in stays
// blocked until the server stops (measured with tools/httpcheck), and the caller's
// thread with it. Redirects are never followed, and an https certificate the system
// does not trust fails the request (no INTERNET_FLAG_IGNORE_CERT_* flag is ever set).
class InternetRequest {
public:
    struct Outcome {
        bool answered = false;  // the server's answer came, whatever its status
        DWORD status = 0;       // its HTTP status
        DWORD error = 0;        // GetLastError of the call that failed; 0 when answered
    };

    Outcome Send(const std::string& url, const wchar_t* verb, const std::wstring& headers, const std::string& body,
                 unsigned timeoutMs);
    void Abort();

private:
    // The handles of the request under way, innermost last; null when not open.
    struct Handles {
        HINTERNET session = nullptr;
        HINTERNET server = nullptr;
        HINTERNET request = nullptr;
    };
    // Keeps a handle the request has just opened, or closes it at once when the call
    // was aborted meanwhile; false then, and the request gives up.
    bool Keep(HINTERNET handle, HINTERNET Handles::*slot);
    void CloseAll();  // with mutex_ held

    std::mutex mutex_;
    Handles handles_;
    bool busy_ = false;     // a request is under way
    bool aborted_ = false;  // ...and Abort has ended it
};

}  // namespace torvik::win32
