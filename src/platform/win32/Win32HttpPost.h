#pragma once

#include "platform/HttpPost.h"
#include "platform/win32/Win32HttpRequest.h"

namespace torvik::win32 {

// One POST of a notification through WinHTTP, waited for on the caller's thread (see HttpRequest).
class Win32HttpPost : public HttpPost {
public:
    explicit Win32HttpPost(ProxySource proxy = ProxySource::UserSettings) : request_(proxy) {}
    PostAnswer Post(const std::string& url, const std::string& contentType, const std::string& body,
                    unsigned timeoutMs) override;
    void Abort() override { request_.Abort(); }

    static constexpr std::size_t kMostLingering = 3;

private:
    HttpRequest request_;
};

}  // namespace torvik::win32
