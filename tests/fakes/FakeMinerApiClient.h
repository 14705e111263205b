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
        unsigned timeoutMs;
        std::size_t maxBytes;
    };

    Answer Get(const std::string& host, int port, const std::string& path, unsigned timeoutMs,
               std::size_t maxBytes) override {
        return Take({false, host, port, path, timeoutMs, maxBytes});
    }
    Answer Request(const std::string& host, int port, const std::string& request, unsigned timeoutMs,
                   std::size_t maxBytes) override {
        return Take({true, host, port, request, timeoutMs, maxBytes});
    }
    void Abort() override {}

    // The next calls answer `body` (cut at the call's limit), or not at all.
    void AnswerWith(const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = {true, body};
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
