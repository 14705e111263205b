// One HTTP GET: did the server answer at all?
#pragma once

#include <string>

namespace torvik {

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Sends a GET for the URL and waits for the answer's status line. True when any
    // answer came (an error status and a redirect count: redirects are not followed);
    // false when the host cannot be reached, the platform's time-outs (set to
    // `timeoutMs`) ran out, or Abort ended the call. Runs on a worker thread, one call
    // at a time.
    virtual bool Get(const std::string& url, unsigned timeoutMs) = 0;
    // Called from another thread: ends the Get under way now by closing its connection,
    // so that the call returns false at once. Does nothing when no Get is under way.
    virtual void Abort() = 0;
};

}  // namespace torvik
