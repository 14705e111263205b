#include "supervision/WebsiteProbe.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace torvik {

// What the worker hands over; it outlives the probe when a thread has to be left behind.
struct WebsiteProbe::Shared {
    mutable std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool reachable = false;

    void Finish(bool answer) {
        std::lock_guard<std::mutex> lock(mutex);
        reachable = answer;
        done = true;
        ended.notify_all();
    }
    bool Done() const {
        std::lock_guard<std::mutex> lock(mutex);
        return done;
    }
    bool WaitDone(unsigned ms) {
        std::unique_lock<std::mutex> lock(mutex);
        return ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done; });
    }
};

std::string WebsiteUrl(const std::string& host) { return "http://" + host; }

WebsiteProbe::~WebsiteProbe() {
    if (!worker_.joinable()) return;
    if (!shared_->Done()) http_.Abort();
    if (shared_->WaitDone(kCloseWaitMs))
        worker_.join();
    else
        worker_.detach();  // a call the platform could not abort ends with the process
}

bool WebsiteProbe::InFlight() const { return shared_ && !shared_->Done(); }

bool WebsiteProbe::Overdue() const {
    return InFlight() && gaveUpMs_ >= 0 && clock_.MonotonicMs() - gaveUpMs_ >= kSameTickMs;
}

bool WebsiteProbe::Start(const std::string& host, Purpose purpose) {
    if (InFlight() || !answered_) return false;
    if (worker_.joinable()) worker_.join();  // finished: only the thread object is left
    shared_ = std::make_shared<Shared>();
    purpose_ = purpose;
    answered_ = false;
    gaveUpMs_ = -1;
    deadlineMs_ = clock_.MonotonicMs() + kTimeoutMs;
    worker_ = std::thread([shared = shared_, &http = http_, url = WebsiteUrl(host)] {
        shared->Finish(http.Get(url, kTimeoutMs));
    });
    return true;
}

std::optional<WebsiteProbe::Answer> WebsiteProbe::Poll() {
    if (answered_ || !shared_) return std::nullopt;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (shared_->done) {
            answered_ = true;
            return Answer{purpose_, shared_->reachable};
        }
    }
    if (clock_.MonotonicMs() >= deadlineMs_) {
        http_.Abort();  // its thread ends, and only then may the next request start
        answered_ = true;  // no answer in time: the site counts as unreachable
        gaveUpMs_ = clock_.MonotonicMs();
        return Answer{purpose_, false};
    }
    return std::nullopt;
}

}  // namespace torvik
