// One look at the miner's local monitoring API: an HTTP GET, or a request line on a
// plain TCP connection (the summary+devs family), each bounded in time and in size.
#pragma once

#include <cstddef>
#include <string>

namespace torvik {

class MinerApiClient {
public:
    struct Answer {
        bool answered = false;  // a connection was made and bytes came within the time
        int status = 0;         // HTTP: the answer's status (200, 401, 503...); raw TCP: 0
        bool readable = true;   // HTTP: false when the status line, headers or body could not be decoded
        std::string body;       // at most `maxBytes`: the HTTP body (chunks joined), or what the socket gave
    };
    virtual ~MinerApiClient() = default;
    // GET http://host:port<path>, with "Authorization: Bearer <token>" when `token` is not
    // empty. Any status counts as an answer and is given with its body; a redirect is not
    // followed. Runs on a worker thread, one call at a time.
    virtual Answer Get(const std::string& host, int port, const std::string& path, const std::string& token,
                       unsigned timeoutMs, std::size_t maxBytes) = 0;
    // Connects, sends `request` and reads until the peer closes, a NUL comes, `maxBytes`
    // are in or the time is up (what came by then is the answer).
    virtual Answer Request(const std::string& host, int port, const std::string& request, unsigned timeoutMs,
                           std::size_t maxBytes) = 0;
    // Called from another thread: ends the call under way, which returns no answer.
    virtual void Abort() = 0;
};

}  // namespace torvik
