// The website probe: one HTTP GET of "http://" + the HttpName text, run on a worker
// thread so the tick goes on feeding the board while a slow site keeps us waiting.
// The answer is collected on the user-interface thread by Poll, at the next tick.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/Clock.h"
#include "platform/HttpClient.h"

namespace torvik {

class WebsiteProbe {
public:
    enum class Purpose { HealthCheck, TestButton };
    struct Answer {
        Purpose purpose;
        bool reachable;
    };
    // As long as the platform waits for a silent server by default (its receive time-out).
    static constexpr unsigned kTimeoutMs = 30000;
    // How long the window's end waits for an aborted request's thread before leaving it.
    static constexpr unsigned kCloseWaitMs = 300;
    // Half a tick: what Overdue takes for the same tick as the give-up.
    static constexpr unsigned kSameTickMs = 250;

    WebsiteProbe(HttpClient& http, Clock& clock) : http_(http), clock_(clock) {}
    // Aborts a request still out and waits at most kCloseWaitMs for its thread.
    ~WebsiteProbe();
    WebsiteProbe(const WebsiteProbe&) = delete;
    WebsiteProbe& operator=(const WebsiteProbe&) = delete;

    // Starts a request for the host. False, and nothing started, while the last
    // request's thread is still running or its answer has not been taken by Poll:
    // there is never more than one request thread, and no answer is ever replaced.
    bool Start(const std::string& host, Purpose purpose);
    // True from Start until the worker has ended, even after its answer was given up on.
    bool InFlight() const;
    // True while a request given up on at its deadline, in an earlier tick than
    // this one, is still out: a call the platform could not abort.
    bool Overdue() const;
    // The answer once it came. At the deadline the request is aborted and counts as
    // unreachable. Each request gives exactly one answer.
    std::optional<Answer> Poll();

private:
    struct Shared;
    HttpClient& http_;
    Clock& clock_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    bool answered_ = true;
    Purpose purpose_ = Purpose::HealthCheck;
    long long deadlineMs_ = 0;
    long long gaveUpMs_ = -1;  // when the request out was given up on; -1 it was not
};

std::string WebsiteUrl(const std::string& host);

}  // namespace torvik
