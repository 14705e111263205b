#pragma once

#include <windows.h>
#include <winhttp.h>

#include <mutex>
#include <string>
#include <vector>

namespace torvik::win32 {

struct Exchange;  // what the request's callbacks and its caller share

// One HTTP request through WinHTTP in its asynchronous mode, waited for on the caller's
// thread. The caller's thread alone opens, uses and closes the handles: the wait ends at
// the answer's status line, at the deadline, or when Abort (from any thread) wakes it;
// then it closes the request handle, which is WinHTTP's way of cancelling whatever is
// under way, and waits for the handle's closing notification before the parents go.
// So no handle is ever closed under a call that uses it, and no server, however slowly it
// answers, holds the caller past the deadline. Redirects are never followed, and an https
// certificate the system does not trust fails the request. The proxy is the one the
// user's Internet settings name (see UserProxy), or, in the service, which runs as no
// user, WinHTTP's own setting (`netsh winhttp set proxy`, or `import proxy source=ie`).
enum class ProxySource { UserSettings, WinHttpSetting };

class HttpRequest {
public:
    explicit HttpRequest(ProxySource proxy = ProxySource::UserSettings) : proxy_(proxy) {}

    struct Outcome {
        bool answered = false;  // the server's answer came, whatever its status
        DWORD status = 0;       // its HTTP status
        DWORD error = 0;        // the WinHTTP error that ended it; 0 when answered
    };

    // How long the caller waits for the closing notification of a request it gave up on
    // before leaving its handle to WinHTTP (the callback's data outlives it then). On
    // Windows the notification comes at once; Wine's WinHTTP goes on reading an answer
    // that trickles in after its handle was closed, until the server stops.
    static constexpr DWORD kClosingWaitMs = 300;

    Outcome Send(const std::string& url, const wchar_t* verb, const std::wstring& headers, const std::string& body,
                 unsigned timeoutMs);
    // Ends the Send under way now: it returns ERROR_WINHTTP_OPERATION_CANCELLED. Does
    // nothing when no Send is under way.
    void Abort();
    // How many requests given up on have not yet had their closing notification: each
    // may still hold a connection to its server.
    std::size_t Lingering();

private:
    const ProxySource proxy_;
    std::mutex mutex_;
    Exchange* current_ = nullptr;       // the Send under way, or null
    std::vector<Exchange*> lingering_;  // given up on, not yet closed
};

}  // namespace torvik::win32
