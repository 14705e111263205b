// Reads the miner's API on a worker thread of its own: a miner that hangs with its
// port open must never stop the feed. The thread sleeps on its own event until the
// supervisor hands it a look (every 10 s, by the one-second step); one look at a
// time, bounded at kTimeoutMs and kMinerAnswerMaxBytes. A look still out past its
// deadline is aborted and answers as no answer; no new look starts until its call
// has returned, so an API that hangs holds one thread, never more.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/Clock.h"
#include "platform/MinerApiClient.h"
#include "supervision/MinerSettings.h"

namespace torvik {

class MinerProbe {
public:
    static constexpr unsigned kTimeoutMs = 2000;
    // The client's own bound, and a tick of slack, before a look is given up on.
    static constexpr long long kGiveUpMs = kTimeoutMs + 500;
    // How long the window's end waits for a look out before leaving its thread.
    static constexpr unsigned kCloseWaitMs = 300;

    MinerProbe(MinerApiClient& client, Clock& clock) : client_(client), clock_(clock) {}
    // Aborts a look still out and waits at most kCloseWaitMs for the thread.
    ~MinerProbe();
    MinerProbe(const MinerProbe&) = delete;
    MinerProbe& operator=(const MinerProbe&) = delete;

    // Hands a look at the API to the worker; false, and nothing handed, while the
    // last look's call has not returned or its answer has not been taken.
    bool Start(const MinerEndpoint& api);
    // The look's answer once it came; at the deadline the call is aborted and the
    // look answers as no answer. Each look gives exactly one answer.
    std::optional<MinerApiClient::Answer> Poll();
    // True from Start until the worker's call has returned, even after it was given up on.
    bool InFlight() const;
    // The look was given up on and its call has still not returned.
    bool Stuck() const { return answered_ && InFlight(); }

private:
    struct Shared;
    MinerApiClient& client_;
    Clock& clock_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    bool answered_ = true;
    long long deadlineMs_ = 0;
};

}  // namespace torvik
