// The miner's API as a test sets it: the answer each call gets (or none), and every
// call recorded.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/MinerApiClient.h"

namespace torvik::testing {

class FakeMinerApiClient : public MinerApiClient {
public:
    struct Call {
        bool raw;  // Request rather than Get
        std::string host;
        int port;
        std::string what;  // the path or the request line
        std::string token; // the bearer token a GET carried
        unsigned timeoutMs;
        std::size_t maxBytes;
    };

    Answer Get(const std::string& host, int port, const std::string& path, const std::string& token,
               unsigned timeoutMs, std::size_t maxBytes) override {
        return Take({false, host, port, path, token, timeoutMs, maxBytes});
    }
    Answer Request(const std::string& host, int port, const std::string& request, unsigned timeoutMs,
                   std::size_t maxBytes) override {
        Answer a = Take({true, host, port, request, "", timeoutMs, maxBytes});
        a.status = 0;  // no status on a plain connection
        return a;
    }
    void Abort() override {}

    // The next calls answer `body` (cut at the call's limit) with an HTTP status, or not at all.
    void AnswerWith(const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = {true, status, true, body};
    }
    // An HTTP answer whose head or chunks could not be decoded.
    void AnswerUnreadable(int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = {true, status, false, ""};
    }
    void Silent() {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = {};
    }
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    Answer Take(const Call& call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
        Answer a = answer_;
        if (a.body.size() > call.maxBytes) a.body.resize(call.maxBytes);
        return a;
    }

    std::mutex mutex_;
    Answer answer_;
    std::vector<Call> calls_;
};

}  // namespace torvik::testing
