// Reads the visible windows' titles on a worker thread, so that thousands of windows
// never hold up the tick that feeds the board. The health-check pass, the program
// Test button and the Add button each ask for the titles; a scan serves the requests
// that were waiting when it began, and the answers are taken on the user-interface
// thread by Poll, in the order they were asked for.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ProgramTitles.h"
#include "platform/WindowList.h"

namespace torvik {

class WindowScan : public ProgramTitles {
public:
    using Purpose = TitleRequest::Purpose;
    using Request = TitleRequest;
    using Result = TitleResult;

    explicit WindowScan(WindowList& windows) : windows_(windows) {}
    ~WindowScan() override;  // stops a running scan after its current window and waits for it
    WindowScan(const WindowScan&) = delete;
    WindowScan& operator=(const WindowScan&) = delete;

    // Starts a scan for the request, or, while one runs, keeps it for the next scan.
    void Ask(Request request) override;
    // A finished scan's titles with the requests it serves; starts the next scan for
    // the requests that came meanwhile.
    std::optional<Result> Poll() override;
    // A scan runs or requests wait for one.
    bool Busy() const override { return running_ || !waiting_.empty(); }
    // A request of this purpose is out, running or waiting.
    bool Asked(Purpose purpose) const override;

private:
    struct Shared {
        std::atomic<bool> done{false};
        std::atomic<bool> stop{false};
        std::vector<std::string> titles;  // written by the worker before `done`
        std::vector<bool> hung;
    };
    void StartScan();

    WindowList& windows_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    bool running_ = false;
    std::vector<Request> serving_;  // the requests the running scan answers
    std::vector<Request> waiting_;  // the requests for the next scan
};

}  // namespace torvik
