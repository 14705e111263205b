// The one thread that posts messages: the window's thread hands it one attempt at a
// time and collects the answer at a later tick, so no server can hold up a feed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/HttpPost.h"

namespace torvik {

class NotifySender {
public:
    // How long the window's end waits for an attempt under way before leaving it: with the
    // website request's wait, the end stays within a second.
    static constexpr unsigned kCloseWaitMs = 600;

    explicit NotifySender(HttpPost& post) : post_(post) {}
    // Aborts an attempt under way and waits at most kCloseWaitMs for the thread.
    ~NotifySender();
    NotifySender(const NotifySender&) = delete;
    NotifySender& operator=(const NotifySender&) = delete;

    // Hands over one attempt; false while the last one has not ended or its answer
    // has not been taken.
    bool Start(const std::string& url, const std::string& contentType, const std::string& body, unsigned timeoutMs);
    // The answer once the attempt has ended; each attempt gives one answer.
    std::optional<PostAnswer> Take();
    // True from Start until the thread has finished the attempt.
    bool Busy() const;
    // Ends the attempt under way (its answer then says no answer came).
    void Abort() { post_.Abort(); }

private:
    struct Shared;
    HttpPost& post_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace torvik
