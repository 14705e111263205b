#include "notify/NotifyQueue.h"

#include <algorithm>

namespace torvik {

long long RetryDelayMs(int failures) {
    const int doublings = std::min(std::max(failures - 1, 0), 5);
    return std::min(5000LL << doublings, 120000LL);
}

void NotifyQueue::Push(Outgoing message) {
    if (messages_.size() >= kCapacity) {
        messages_.erase(messages_.begin() + (sending_ ? 1 : 0));
        ++dropped_;
    }
    if (!message.test) {
        messages_.push_back(std::move(message));
        return;
    }
    // The owner waits for a test's outcome: it goes ahead of every message that is not
    // out, behind the tests queued before it.
    auto at = messages_.begin() + (sending_ ? 1 : 0);
    while (at != messages_.end() && at->test) ++at;
    messages_.insert(at, std::move(message));
}

const Outgoing* NotifyQueue::Due(long long nowMs) {
    if (sending_ || messages_.empty() || messages_.front().dueMs > nowMs) return nullptr;
    Outgoing& front = messages_.front();
    if (front.firstTryMs < 0) front.firstTryMs = nowMs;
    sending_ = true;
    return &front;
}

void NotifyQueue::Delivered() {
    if (!sending_) return;
    sending_ = false;
    messages_.pop_front();
}

bool NotifyQueue::Failed(long long nowMs) {
    if (!sending_) return false;
    sending_ = false;
    Outgoing& front = messages_.front();
    ++front.failures;
    if (front.test || nowMs - front.firstTryMs >= kGiveUpMs) {
        if (!front.test) ++dropped_;  // a test's failure is its outcome, logged as such
        messages_.pop_front();
        return true;
    }
    front.dueMs = std::min(nowMs + RetryDelayMs(front.failures), front.firstTryMs + kGiveUpMs);
    // Tests queued while it was out stay ahead of it.
    auto behindTests = messages_.begin() + 1;
    while (behindTests != messages_.end() && behindTests->test) ++behindTests;
    std::rotate(messages_.begin(), messages_.begin() + 1, behindTests);
    return false;
}

}  // namespace torvik
