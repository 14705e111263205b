#pragma once

#include "platform/HttpPost.h"
#include "platform/win32/Win32InternetRequest.h"

namespace torvik::win32 {

// One POST of a notification through WinINet on the caller's thread (see InternetRequest).
class Win32HttpPost : public HttpPost {
public:
    PostAnswer Post(const std::string& url, const std::string& contentType, const std::string& body,
                    unsigned timeoutMs) override;
    void Abort() override { request_.Abort(); }

private:
    InternetRequest request_;
};

}  // namespace torvik::win32
