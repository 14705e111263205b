#include "platform/win32/Win32HttpPost.h"

#include <string>

namespace torvik::win32 {
namespace {

// What the log says for a request that got no answer.
std::string FailureText(DWORD error) {
    struct Known {
        DWORD error;
        const char* text;
    };
    static const Known kKnown[] = {
        {ERROR_INTERNET_TIMEOUT, "timed out"},
        {ERROR_INTERNET_NAME_NOT_RESOLVED, "host name not resolved"},
        {ERROR_INTERNET_CANNOT_CONNECT, "cannot connect"},
        {ERROR_INTERNET_CONNECTION_ABORTED, "connection aborted"},
        {ERROR_INTERNET_CONNECTION_RESET, "connection reset"},
        {ERROR_INTERNET_OPERATION_CANCELLED, "no answer in time"},
        {ERROR_INTERNET_INVALID_URL, "not a usable URL"},
        {ERROR_INTERNET_INVALID_CA, "certificate not trusted"},
        {ERROR_INTERNET_SEC_CERT_CN_INVALID, "certificate name does not match"},
        {ERROR_INTERNET_SEC_CERT_DATE_INVALID, "certificate expired or not yet valid"},
        {ERROR_INTERNET_SEC_CERT_REVOKED, "certificate revoked"},
        {ERROR_INTERNET_SEC_CERT_ERRORS, "certificate error"},
        {ERROR_INTERNET_SEC_INVALID_CERT, "certificate invalid"},
        {ERROR_INTERNET_SECURITY_CHANNEL_ERROR, "secure channel error"},
    };
    for (const Known& k : kKnown)
        if (k.error == error) return std::string(k.text) + " (" + std::to_string(error) + ")";
    return "error " + std::to_string(error);
}

}  // namespace

PostAnswer Win32HttpPost::Post(const std::string& url, const std::string& contentType, const std::string& body,
                               unsigned timeoutMs) {
    std::wstring headers = L"Content-Type: ";
    headers.append(contentType.begin(), contentType.end());  // ASCII
    headers += L"\r\n";
    const InternetRequest::Outcome outcome = request_.Send(url, L"POST", headers, body, timeoutMs);
    if (outcome.answered) return PostAnswer{static_cast<int>(outcome.status), ""};
    return PostAnswer{0, FailureText(outcome.error)};
}

}  // namespace torvik::win32
