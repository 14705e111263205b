// One HTTP GET: did the server answer at all?
#pragma once

#include <string>

namespace torvik {

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Sends a GET for the URL and waits for the answer's status line. True when any
    // answer came (an error status and a redirect count: redirects are not followed);
    // false when the host cannot be reached, no answer came within `timeoutMs` (however
    // slowly the server sends), Abort ended the call, or an earlier request given up on
    // still holds its connection. Runs on a worker thread, one call at a time.
    virtual bool Get(const std::string& url, unsigned timeoutMs) = 0;
    // Called from another thread: ends the Get under way now, so that the call returns
    // false at once. Does nothing when no Get is under way.
    virtual void Abort() = 0;
};

}  // namespace torvik
