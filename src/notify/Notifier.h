// Messages to the owner's chat app: the window's thread builds them and queues them
// here; the sender thread posts them one at a time; each tick collects the outcome,
// logs a failure once per episode and the recovery once, and hands the next due
// message over. Nothing here waits on the network.
#pragma once

#include <cstdint>
#include <string>

#include "base/Language.h"
#include "notify/NotifyFormat.h"
#include "notify/NotifyQueue.h"
#include "notify/NotifySender.h"
#include "platform/Clock.h"
#include "platform/HttpPost.h"
#include "storage/RunLog.h"

namespace torvik {

struct NotifyCounts {
    std::uint64_t sent = 0;
    std::uint64_t failed = 0;   // failed attempts
    std::uint64_t dropped = 0;  // messages given up or pushed out of a full queue
};

class Notifier {
public:
    // Each attempt gives up after this long.
    static constexpr unsigned kAttemptMs = 15000;

    Notifier(HttpPost& post, Clock& clock, RunLog& log) : sender_(post), clock_(clock), log_(log) {}

    // From the settings; logs where messages go (the host only) or why none will.
    // `computer` names this PC in every message.
    void Configure(const std::string& url, const std::string& formatName, const std::string& computer,
                   LanguageIndex language);
    bool Enabled() const { return !host_.empty(); }

    // Queues a message: `event` names it for the json format, `text` (GBK) is what the owner reads.
    void Send(const char* event, const std::string& text);
    // The system menu's test: one attempt, its outcome logged whatever it is. It goes
    // ahead of the messages waiting for a retry, and an attempt of theirs under way is
    // given up for it (a failed attempt, retried after the test).
    void SendTest();
    // Each tick: takes the answer that came, gives up an attempt past its time,
    // hands over the next due message.
    void Step();

    NotifyCounts counts() const;
    // An attempt is out and its answer not yet taken.
    bool Sending() const { return queue_.InFlight() != nullptr; }
    const std::string& host() const { return host_; }

private:
    void Queue(const char* event, const std::string& text, bool test);
    void TakeAnswer();

    NotifySender sender_;
    Clock& clock_;
    RunLog& log_;
    NotifyQueue queue_;
    std::string url_;
    std::string host_;  // empty: notifications are off
    std::string computer_;
    NotifyFormat format_ = NotifyFormat::Json;
    LanguageIndex language_ = kEnglish;
    long long attemptDeadlineMs_ = -1;  // the attempt out gives up then; -1 none out
    bool aborted_ = false;              // ...and was aborted
    bool givenUpForTest_ = false;           // ...or given up for a test message
    bool failing_ = false;              // the episode's failure line is in the log
    NotifyCounts counts_;
};

}  // namespace torvik
