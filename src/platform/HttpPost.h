// One HTTP POST of a message to a web hook, and what the server said.
#pragma once

#include <string>

namespace torvik {

struct PostAnswer {
    int status = 0;       // the answer's HTTP status; 0 when no answer came
    std::string failure;  // why no answer came ("timed out", "certificate not trusted", ...)
};

class HttpPost {
public:
    virtual ~HttpPost() = default;
    // Posts `body` to the URL (http or https) and waits for the answer's status line.
    // Redirects are not followed (a 3xx is the answer); an https server whose
    // certificate the system does not trust gives no answer. Returns within `timeoutMs`
    // (and a moment to close) whatever the server does. Runs on a worker thread, one
    // call at a time.
    virtual PostAnswer Post(const std::string& url, const std::string& contentType, const std::string& body,
                            unsigned timeoutMs) = 0;
    // Called from another thread: ends the Post under way now, which then returns no
    // answer. Does nothing when no Post is under way.
    virtual void Abort() = 0;
};

}  // namespace torvik
