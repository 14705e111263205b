#pragma once

#include "platform/HttpClient.h"
#include "platform/win32/Win32InternetRequest.h"

namespace torvik::win32 {

// One GET through WinINet on the caller's thread (see InternetRequest).
class Win32HttpClient : public HttpClient {
public:
    bool Get(const std::string& url, unsigned timeoutMs) override {
        return request_.Send(url, L"GET", L"", "", timeoutMs).answered;
    }
    void Abort() override { request_.Abort(); }

private:
    InternetRequest request_;
};

}  // namespace torvik::win32
