#include "platform/win32/Win32InternetRequest.h"

#include "platform/win32/Gbk.h"

namespace torvik::win32 {
namespace {

constexpr wchar_t kAgent[] = L"Torvik";
// Redirects are not followed: a 3xx is already the answer (for the website, that the
// site is reachable; a notification's hook that moves is not the one configured).
constexpr DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT;
constexpr DWORD_PTR kContext = 1;

struct Target {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring object;  // path and query
    DWORD flags = kRequestFlags;
};

bool CrackUrl(const std::wstring& url, Target& target) {
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = 1;  // non-zero lengths with null pointers: point into `url`
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
    if (parts.dwHostNameLength == 0) return false;
    target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    target.port = parts.nPort;
    if (parts.lpszUrlPath) target.object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (parts.lpszExtraInfo) target.object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.object.empty()) target.object = L"/";
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) target.flags |= INTERNET_FLAG_SECURE;
    return true;
}

void SetTimeouts(HINTERNET handle, unsigned timeoutMs) {
    DWORD value = timeoutMs;
    InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &value, sizeof value);
    InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &value, sizeof value);
    InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &value, sizeof value);
}

DWORD StatusOf(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    DWORD index = 0;
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, &index)) return 0;
    return status;
}

}  // namespace

// The request is opened as its parts (server, then request) rather than with
// InternetOpenUrl so that the time-outs can be put on the request handle itself:
// Wine's WinINet ignores the send and receive time-outs of a session, so only the
// request's own receive time-out ends the wait for a server that stays silent.
InternetRequest::Outcome InternetRequest::Send(const std::string& url, const wchar_t* verb,
                                               const std::wstring& headers, const std::string& body,
                                               unsigned timeoutMs) {
    Outcome outcome;
    Target target;
    if (!CrackUrl(WideFromGbk(url), target)) {
        outcome.error = ERROR_INTERNET_INVALID_URL;
        return outcome;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        busy_ = true;
        aborted_ = false;
    }
    const HINTERNET session = InternetOpenW(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (Keep(session, &Handles::session)) {
        SetTimeouts(session, timeoutMs);
        const HINTERNET server = InternetConnectW(session, target.host.c_str(), target.port, nullptr, nullptr,
                                                  INTERNET_SERVICE_HTTP, 0, kContext);
        if (Keep(server, &Handles::server)) {
            const HINTERNET request = HttpOpenRequestW(server, verb, target.object.c_str(), nullptr, nullptr,
                                                       nullptr, target.flags, kContext);
            if (Keep(request, &Handles::request)) {
                SetTimeouts(request, timeoutMs);
                outcome.answered =
                    HttpSendRequestW(request, headers.empty() ? nullptr : headers.c_str(),
                                     static_cast<DWORD>(headers.size()), const_cast<char*>(body.data()),
                                     static_cast<DWORD>(body.size())) != FALSE;
                if (outcome.answered)
                    outcome.status = StatusOf(request);
                else
                    outcome.error = GetLastError();
            }
        }
    }
    if (!outcome.answered && outcome.error == 0) outcome.error = GetLastError();
    std::lock_guard<std::mutex> lock(mutex_);
    if (aborted_) {  // whatever the call said, it was given up on
        outcome.answered = false;
        outcome.error = ERROR_INTERNET_OPERATION_CANCELLED;
    }
    CloseAll();
    busy_ = false;
    return outcome;
}

void InternetRequest::Abort() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!busy_) return;
    aborted_ = true;
    CloseAll();  // the blocked call fails where it stands
}

bool InternetRequest::Keep(HINTERNET handle, HINTERNET Handles::*slot) {
    if (!handle) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (aborted_) {
        InternetCloseHandle(handle);
        return false;
    }
    handles_.*slot = handle;
    return true;
}

void InternetRequest::CloseAll() {
    // The handle a blocked call uses first, then its parents.
    for (HINTERNET Handles::*slot : {&Handles::request, &Handles::server, &Handles::session}) {
        if (handles_.*slot) InternetCloseHandle(handles_.*slot);
        handles_.*slot = nullptr;
    }
}

}  // namespace torvik::win32
