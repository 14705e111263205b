// The desktop in memory: top-level windows, the shell, and a web that answers
// when the test says so.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Gate.h"
#include "platform/HttpClient.h"
#include "platform/Shell.h"
#include "platform/WindowList.h"

namespace torvik::testing {

class FakeWindowList : public WindowList {
public:
    struct Window {
        std::string title;
        bool visible = true;
        bool closesWhileListed = false;  // gone by the time its title is read
        bool minimised = false;
        bool hung = false;   // the system reports it not answering
        bool ghost = false;  // the system's stand-in for a hung window it has hidden
    };
    std::vector<Window> windows;  // change only while no scan runs (Hold keeps one from finishing)

    void Add(const std::string& title, bool visible = true) { windows.push_back({title, visible}); }
    void EnumTopLevel(const std::function<void(WindowHandle)>& visit) override {
        gate_.Pass();
        for (std::size_t i = 0; i < windows.size(); ++i) visit(i + 1);
    }
    std::uint32_t Style(WindowHandle w) override {
        const Window& window = windows.at(w - 1);
        return (window.visible ? kWindowStyleVisible : 0u) | (window.minimised ? kWindowStyleMinimised : 0u);
    }
    bool Title(WindowHandle w, std::string& title) override {
        if (windows.at(w - 1).closesWhileListed) return false;
        title = windows.at(w - 1).title;
        return true;
    }
    bool IsHung(WindowHandle w) override { return windows.at(w - 1).hung; }
    bool IsGhost(WindowHandle w) override { return windows.at(w - 1).ghost; }

    // A slow desktop: scans wait at their start until Release.
    void Hold() { gate_.Hold(); }
    void Release() { gate_.Release(); }
    int Enumerations() { return gate_.Passes(); }

private:
    Gate gate_;
};

class FakeShell : public Shell {
public:
    std::vector<std::string> opened;
    void OpenUrl(const std::string& url) override { opened.push_back(url); }
};

// Requests run on the probe's worker thread; each one waits until the test answers
// it (Answer) or lets every request answer at once (answerAtOnce). Abort ends the
// request under way as failed, as closing its handles does on Windows; with
// IgnoreAborts it stays blocked, as a request reading a trickling answer does under Wine.
class FakeHttpClient : public HttpClient {
public:
    bool Get(const std::string& url, unsigned timeoutMs) override {
        std::unique_lock<std::mutex> lock(mutex_);
        requests_.push_back(url);
        lastTimeoutMs_ = timeoutMs;
        maxRunning_ = std::max(maxRunning_, ++running_);
        changed_.notify_all();
        bool reachable = reachable_;
        if (!answerAtOnce_) {
            const std::size_t mine = requests_.size();
            changed_.wait(lock, [&] { return answered_ >= mine || released_; });
            reachable = mine <= answers_.size() && answers_[mine - 1];
        }
        --running_;
        changed_.notify_all();
        return reachable;
    }
    void Abort() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++aborts_;
        if (running_ == 0 || ignoresAborts_ || answerAtOnce_) return;
        answers_.push_back(false);  // the request under way ends unanswered
        ++answered_;
        changed_.notify_all();
    }

    // Lets every waiting request end unanswered (the end of a test).
    void ReleaseAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Abort from now on leaves the request under way blocked.
    void IgnoreAborts() {
        std::lock_guard<std::mutex> lock(mutex_);
        ignoresAborts_ = true;
    }

    // Every request from now on answers at once with `reachable`.
    void AnswerAtOnce(bool reachable) {
        std::lock_guard<std::mutex> lock(mutex_);
        answerAtOnce_ = true;
        reachable_ = reachable;
    }
    // Waits until a request has arrived, then answers the oldest unanswered one.
    void Answer(bool reachable) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return requests_.size() > answered_; });
        answers_.push_back(reachable);
        ++answered_;
        changed_.notify_all();
    }
    // Waits until `n` requests have arrived; false when they have not within 10 s.
    bool WaitForRequests(std::size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return requests_.size() >= n; });
    }
    // Waits until no request is under way.
    void WaitUntilIdle() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return running_ == 0; });
    }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    unsigned lastTimeoutMs() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastTimeoutMs_;
    }
    // Requests blocked in Get now.
    int running() {
        std::lock_guard<std::mutex> lock(mutex_);
        return running_;
    }
    int aborts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return aborts_;
    }
    // A request is in Get waiting for its answer: not one that has been answered (or
    // aborted) and has yet to wake up and return.
    bool blocked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return running_ > 0 && answered_ < requests_.size() && !released_;
    }
    // The most requests that were ever under way at one time.
    int maxRunning() {
        std::lock_guard<std::mutex> lock(mutex_);
        return maxRunning_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> requests_;
    std::vector<bool> answers_;
    std::size_t answered_ = 0;
    bool answerAtOnce_ = false;
    bool released_ = false;
    bool ignoresAborts_ = false;
    bool reachable_ = true;
    unsigned lastTimeoutMs_ = 0;
    int running_ = 0;
    int maxRunning_ = 0;
    int aborts_ = 0;
};

}  // namespace torvik::testing
