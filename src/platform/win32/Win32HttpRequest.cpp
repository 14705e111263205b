#include "platform/win32/Win32HttpRequest.h"

#include <atomic>

#include "platform/win32/Gbk.h"
#include "platform/win32/Win32UserProxy.h"

namespace torvik::win32 {

// Shared by the caller's thread and WinHTTP's callbacks. Held by the caller for its Send
// and by the request handle until its closing notification, whichever lets go last frees it.
struct Exchange {
    std::atomic<int> holders{1};
    HANDLE changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);  // a field below changed
    std::mutex mutex;
    bool sent = false;      // the request went out
    bool answered = false;  // the answer's status line and headers are in
    bool closed = false;    // the request handle's closing notification came
    bool aborted = false;   // Abort asked the caller to give up
    DWORD error = 0;        // the failure a callback reported
    DWORD secureFlags = 0;  // what was wrong with the server's certificate
    // Kept here because WinHTTP reads them until the request is done.
    std::wstring headers;
    std::string body;

    ~Exchange() {
        if (changed) CloseHandle(changed);
    }
    void Release() {
        if (--holders == 0) delete this;
    }
    template <typename Change>
    void Set(Change change) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            change(*this);
        }
        SetEvent(changed);
    }
};

namespace {

constexpr wchar_t kAgent[] = L"Torvik";
constexpr DWORD kNotifications = WINHTTP_CALLBACK_FLAG_SENDREQUEST_COMPLETE | WINHTTP_CALLBACK_FLAG_HEADERS_AVAILABLE |
                                 WINHTTP_CALLBACK_FLAG_REQUEST_ERROR | WINHTTP_CALLBACK_FLAG_SECURE_FAILURE |
                                 WINHTTP_CALLBACK_FLAG_HANDLES;

// Runs on WinHTTP's threads (or inside a call on the caller's): records and wakes, nothing more.
void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    Exchange* exchange = reinterpret_cast<Exchange*>(context);
    if (!exchange) return;  // the session's and the connection's own notifications
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
        if (info && length >= sizeof(DWORD))
            exchange->Set([flags = *static_cast<DWORD*>(info)](Exchange& e) { e.secureFlags |= flags; });
        break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        exchange->Set([](Exchange& e) { e.sent = true; });
        break;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        exchange->Set([](Exchange& e) { e.answered = true; });
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
        const DWORD error = info ? static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError : ERROR_WINHTTP_INTERNAL_ERROR;
        exchange->Set([error](Exchange& e) {
            if (e.error == 0) e.error = error;
        });
        break;
    }
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:  // the last notification for the request
        exchange->Set([](Exchange& e) { e.closed = true; });
        exchange->Release();
        break;
    default:
        break;
    }
}

struct Target {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring object;  // path and query
    DWORD flags = 0;
};

bool CrackUrl(const std::wstring& url, Target& target) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);  // point into `url`
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
    if (!parts.lpszHostName || parts.dwHostNameLength == 0) return false;
    target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    target.port = parts.nPort;
    if (parts.lpszUrlPath) target.object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (parts.lpszExtraInfo) target.object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.object.empty()) target.object = L"/";
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) target.flags = WINHTTP_FLAG_SECURE;
    return true;
}

// The certificate fault WinHTTP reported beside ERROR_WINHTTP_SECURE_FAILURE, as its own error.
DWORD SecureError(DWORD flags) {
    static const struct {
        DWORD flag;
        DWORD error;
    } kFaults[] = {
        {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, ERROR_WINHTTP_SECURE_INVALID_CA},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, ERROR_WINHTTP_SECURE_CERT_CN_INVALID},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, ERROR_WINHTTP_SECURE_CERT_DATE_INVALID},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, ERROR_WINHTTP_SECURE_CERT_REVOKED},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, ERROR_WINHTTP_SECURE_CERT_REV_FAILED},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE, ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE},
        {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, ERROR_WINHTTP_SECURE_INVALID_CERT},
        {WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR, ERROR_WINHTTP_SECURE_CHANNEL_ERROR},
    };
    for (const auto& fault : kFaults)
        if (flags & fault.flag) return fault.error;
    return ERROR_WINHTTP_SECURE_FAILURE;
}

DWORD MsLeft(ULONGLONG deadline) {
    const ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

enum class Woke { Done, Failed, Aborted, Deadline };

// Waits until `done` holds for the exchange, a callback reports a failure, Abort asks
// to give up, or the deadline passes.
template <typename Done>
Woke WaitFor(Exchange& e, ULONGLONG deadline, Done done) {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(e.mutex);
            if (e.aborted) return Woke::Aborted;
            if (e.error) return Woke::Failed;
            if (done(e)) return Woke::Done;
        }
        const DWORD left = MsLeft(deadline);
        if (left == 0) return Woke::Deadline;
        WaitForSingleObject(e.changed, left);  // auto-reset: a change after the look above still wakes it
    }
}

// The handles of one request, opened and closed on the caller's thread only.
struct Handles {
    HINTERNET session = nullptr;
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    bool requestHoldsExchange = false;  // its closing notification releases the exchange
};

DWORD ErrorOf(Exchange& e, Woke woke) {
    switch (woke) {
    case Woke::Aborted: return ERROR_WINHTTP_OPERATION_CANCELLED;
    case Woke::Deadline: return ERROR_WINHTTP_TIMEOUT;
    default: break;
    }
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.error == ERROR_WINHTTP_SECURE_FAILURE ? SecureError(e.secureFlags) : e.error;
}

// Opens the handles, sends, and waits for the answer's status line.
HttpRequest::Outcome RunExchange(Exchange& e, const std::wstring& url, const Target& target, const wchar_t* verb,
                               ULONGLONG deadline, ProxySource proxy, Handles& h) {
    HttpRequest::Outcome outcome;
    auto failed = [&outcome](DWORD error) {
        outcome.error = error ? error : ERROR_WINHTTP_INTERNAL_ERROR;
        return outcome;
    };
    const DWORD access =
        proxy == ProxySource::WinHttpSetting ? WINHTTP_ACCESS_TYPE_DEFAULT_PROXY : WINHTTP_ACCESS_TYPE_NO_PROXY;
    h.session = WinHttpOpen(kAgent, access, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (!h.session) return failed(GetLastError());
    // A 3xx is already the answer: for the website, that it is reachable; a hook that
    // moves is not the one configured.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(h.session, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
    if (WinHttpSetStatusCallback(h.session, OnStatus, kNotifications, 0) == WINHTTP_INVALID_STATUS_CALLBACK)
        return failed(GetLastError());
    h.connection = WinHttpConnect(h.session, target.host.c_str(), target.port, 0);
    if (!h.connection) return failed(GetLastError());
    h.request = WinHttpOpenRequest(h.connection, verb, target.object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES, target.flags);
    if (!h.request) return failed(GetLastError());
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(h.request, WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects);
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&e);
    if (!WinHttpSetOption(h.request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context))
        return failed(GetLastError());
    ++e.holders;
    h.requestHoldsExchange = true;

    if (proxy == ProxySource::UserSettings) UseUserProxy(h.request, url, MsLeft(deadline));  // may wait for an auto-config script
    const int left = static_cast<int>(MsLeft(deadline));
    if (left == 0) return failed(ERROR_WINHTTP_TIMEOUT);
    // Name resolution keeps Windows' default, no time-out of its own (a time-out makes
    // Wine resolve on a thread of its own): the deadline bounds the wait anyway.
    WinHttpSetTimeouts(h.request, 0, left, left, left);
    // The wait for the answer's headers has a time-out of its own (90 s by default).
    DWORD headersMs = static_cast<DWORD>(left);
    WinHttpSetOption(h.request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headersMs, sizeof headersMs);
    if (!WinHttpSendRequest(h.request, e.headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : e.headers.c_str(),
                            static_cast<DWORD>(e.headers.size()),
                            e.body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(e.body.data()),
                            static_cast<DWORD>(e.body.size()), static_cast<DWORD>(e.body.size()), context))
        return failed(GetLastError());
    Woke woke = WaitFor(e, deadline, [](const Exchange& x) { return x.sent; });
    if (woke != Woke::Done) return failed(ErrorOf(e, woke));
    if (!WinHttpReceiveResponse(h.request, nullptr)) return failed(GetLastError());
    woke = WaitFor(e, deadline, [](const Exchange& x) { return x.answered; });
    if (woke != Woke::Done) return failed(ErrorOf(e, woke));

    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(h.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        return failed(GetLastError());
    outcome.answered = true;
    outcome.status = status;
    return outcome;
}

// The request first, which cancels whatever it has under way, and its closing
// notification waited for; then its parents, which have nothing under way. True when
// the notification came.
bool CloseAll(Exchange& e, Handles& h) {
    bool closed = true;
    if (h.request) {
        WinHttpCloseHandle(h.request);
        if (h.requestHoldsExchange) {
            const ULONGLONG deadline = GetTickCount64() + HttpRequest::kClosingWaitMs;
            for (;;) {
                {
                    std::lock_guard<std::mutex> lock(e.mutex);
                    closed = e.closed;
                }
                const DWORD left = MsLeft(deadline);
                if (closed || left == 0) break;
                WaitForSingleObject(e.changed, left);
            }
        }
    }
    if (h.connection) WinHttpCloseHandle(h.connection);
    if (h.session) WinHttpCloseHandle(h.session);
    return closed;
}

bool Closed(Exchange& e) {
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.closed;
}

}  // namespace

HttpRequest::Outcome HttpRequest::Send(const std::string& url, const wchar_t* verb, const std::wstring& headers,
                                       const std::string& body, unsigned timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    const std::wstring wideUrl = WideFromGbk(url);
    Target target;
    if (!CrackUrl(wideUrl, target)) {
        Outcome outcome;
        outcome.error = ERROR_WINHTTP_INVALID_URL;
        return outcome;
    }
    Exchange* exchange = new Exchange;
    exchange->headers = headers;
    exchange->body = body;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = exchange;
    }
    Handles handles;
    const Outcome outcome = exchange->changed ? RunExchange(*exchange, wideUrl, target, verb, deadline, proxy_, handles)
                                              : Outcome{false, 0, GetLastError()};
    const bool closed = CloseAll(*exchange, handles);
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = nullptr;
    if (closed)
        exchange->Release();
    else
        lingering_.push_back(exchange);  // watched until its notification comes
    return outcome;
}

std::size_t HttpRequest::Lingering() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto at = lingering_.begin(); at != lingering_.end();) {
        if (Closed(**at)) {
            (*at)->Release();
            at = lingering_.erase(at);
        } else {
            ++at;
        }
    }
    return lingering_.size();
}

void HttpRequest::Abort() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_) current_->Set([](Exchange& e) { e.aborted = true; });
}

}  // namespace torvik::win32
