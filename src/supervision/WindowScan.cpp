/*
 * Runs at most one title scan at a time. Ask queues requests, StartScan moves the queue into
 * serving_ and starts a worker on a fresh Shared block, and Poll, called again and again on the
 * asking thread, joins the worker once done is set and hands back its titles.
 */
#include "supervision/WindowScan.h"

#include <algorithm>

#include "supervision/WindowTitles.h"

namespace torvik {

WindowScan::~WindowScan() {
    if (shared_) shared_->stop = true;
    if (worker_.joinable()) worker_.join();
}

void WindowScan::Ask(Request request) {
    waiting_.push_back(std::move(request));
    if (!running_) StartScan();
}

bool WindowScan::Asked(Purpose purpose) const {
    const auto same = [purpose](const Request& r) { return r.purpose == purpose; };
    return std::any_of(serving_.begin(), serving_.end(), same) || std::any_of(waiting_.begin(), waiting_.end(), same);
}

void WindowScan::StartScan() {
    if (worker_.joinable()) worker_.join();  // the last scan has finished: only the thread object is left
    serving_.swap(waiting_);
    waiting_.clear();
    // A new block per scan means a new scan never sees the last scan's done or stop flags.
    shared_ = std::make_shared<Shared>();
    running_ = true;
    // The lambda holds its own reference to the block, so the block lives as long as the worker
    // needs it.
    worker_ = std::thread([shared = shared_, &windows = windows_] {
        shared->titles = ScanWindowTitles(windows, &shared->stop, &shared->hung);
        shared->done = true;
    });
}

std::optional<WindowScan::Result> WindowScan::Poll() {
    if (!running_ || !shared_->done) return std::nullopt;
    worker_.join();
    running_ = false;
    Result result{std::move(serving_), std::move(shared_->titles), std::move(shared_->hung), false};
    serving_.clear();
    if (!waiting_.empty()) StartScan();
    return result;
}

}  // namespace torvik
