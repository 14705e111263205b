// Posts of notifications: each is recorded and answered with the status the test
// set (200 unless told), at once; or held until the test answers or an abort ends it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/HttpPost.h"

namespace torvik::testing {

class FakeHttpPost : public HttpPost {
public:
    struct Posted {
        std::string url, contentType, body;
        unsigned timeoutMs;
    };

    PostAnswer Post(const std::string& url, const std::string& contentType, const std::string& body,
                    unsigned timeoutMs) override {
        std::unique_lock<std::mutex> lock(mutex_);
        posts_.push_back({url, contentType, body, timeoutMs});
        changed_.notify_all();
        if (hold_) {
            ++waiting_;
            changed_.wait(lock, [&] { return !hold_ || aborted_; });
            --waiting_;
            const bool aborted = aborted_;
            aborted_ = false;
            if (aborted) return PostAnswer{0, "aborted"};
        }
        return answer_;
    }
    void Abort() override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_ == 0) return;
        aborted_ = true;
        changed_.notify_all();
    }

    // Every post from now on gets this answer.
    void Answer(PostAnswer answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = answer;
    }
    // Posts wait from now on, until Release or an abort.
    void Hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_ = true;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_ = false;
        changed_.notify_all();
    }
    std::vector<Posted> posts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return posts_;
    }
    std::size_t count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return posts_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Posted> posts_;
    PostAnswer answer_{200, ""};
    bool hold_ = false;
    bool aborted_ = false;
    int waiting_ = 0;
};

}  // namespace torvik::testing
