#pragma once

#include "platform/HttpClient.h"
#include "platform/win32/Win32HttpRequest.h"

namespace torvik::win32 {

// One GET through WinHTTP, waited for on the caller's thread (see HttpRequest).
class Win32HttpClient : public HttpClient {
public:
    explicit Win32HttpClient(ProxySource proxy = ProxySource::UserSettings) : request_(proxy) {}
    bool Get(const std::string& url, unsigned timeoutMs) override {
        // One request to the site at a time: while one given up on still holds its
        // connection, the site counts as unreachable without a second.
        if (request_.Lingering() > 0) return false;
        return request_.Send(url, L"GET", L"", "", timeoutMs).answered;
    }
    void Abort() override { request_.Abort(); }

private:
    HttpRequest request_;
};

}  // namespace torvik::win32
