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
        {ERROR_WINHTTP_TIMEOUT, "timed out"},
        {ERROR_WINHTTP_NAME_NOT_RESOLVED, "host name not resolved"},
        {ERROR_WINHTTP_CANNOT_CONNECT, "cannot connect"},
        {ERROR_WINHTTP_CONNECTION_ERROR, "connection reset"},
        {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, "not an HTTP answer"},
        {ERROR_WINHTTP_OPERATION_CANCELLED, "no answer in time"},
        {ERROR_WINHTTP_INVALID_URL, "not a usable URL"},
        {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, "not a usable URL"},
        {ERROR_WINHTTP_SECURE_INVALID_CA, "certificate not trusted"},
        {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, "certificate name does not match"},
        {ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, "certificate expired or not yet valid"},
        {ERROR_WINHTTP_SECURE_CERT_REVOKED, "certificate revoked"},
        {ERROR_WINHTTP_SECURE_CERT_REV_FAILED, "certificate revocation not checked"},
        {ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE, "certificate not for a server"},
        {ERROR_WINHTTP_SECURE_INVALID_CERT, "certificate invalid"},
        {ERROR_WINHTTP_SECURE_FAILURE, "certificate error"},
        {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, "secure channel error"},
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
    // Requests given up on that the platform has not let go of yet (see HttpRequest): a
    // few may stay open while later messages go out, never one per attempt without end.
    if (request_.Lingering() >= kMostLingering) return PostAnswer{0, "earlier attempts still held open by the server"};
    const HttpRequest::Outcome outcome = request_.Send(url, L"POST", headers, body, timeoutMs);
    if (outcome.answered) return PostAnswer{static_cast<int>(outcome.status), ""};
    return PostAnswer{0, FailureText(outcome.error)};
}

}  // namespace torvik::win32
