// The messages waiting to go out, oldest first, and when each may be tried (again).
// Pure bookkeeping on the caller's clock: the sender asks for the message that is
// due, and says how its attempt went.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "notify/NotifyFormat.h"

namespace torvik {

struct Outgoing {
    NotifyBody body;
    bool test = false;         // the menu's test message: one attempt, its outcome logged
    long long firstTryMs = -1; // when its first attempt went out; -1 not yet
    long long dueMs = 0;       // not tried again before this
    int failures = 0;
};

class NotifyQueue {
public:
    static constexpr std::size_t kCapacity = 20;
    // A message still failing this long after its first attempt is given up.
    static constexpr long long kGiveUpMs = 10 * 60 * 1000;

    // Adds a message at the end, a test message ahead of every message not being sent
    // but behind earlier tests; when full, the oldest not being sent makes room (counted
    // as dropped).
    void Push(Outgoing message);
    // The oldest message when it is due and none is being sent; it is being sent then.
    const Outgoing* Due(long long nowMs);
    // The attempt of the message being sent reached the server: it is done.
    void Delivered();
    // Its attempt failed: it waits for its next try, behind the tests queued meanwhile, or
    // is given up (true): once tried for kGiveUpMs (counted as dropped), or after its one
    // attempt for a test message.
    bool Failed(long long nowMs);

    std::size_t size() const { return messages_.size(); }
    // The message being sent; null when none is.
    const Outgoing* InFlight() const { return sending_ ? &messages_.front() : nullptr; }
    std::uint64_t dropped() const { return dropped_; }

private:
    std::deque<Outgoing> messages_;
    bool sending_ = false;  // the front message is out
    std::uint64_t dropped_ = 0;
};

// The wait before the next attempt after `failures` failed ones: 5 s, doubling up to 2 min.
long long RetryDelayMs(int failures);

}  // namespace torvik
