// A gate a fake's calls pass through: held, they wait at it until Release, as calls
// into a slow desktop or a share that does not answer wait. It counts the calls.
#pragma once

#include <condition_variable>
#include <mutex>

namespace torvik::testing {

class Gate {
public:
    // Counts the call, then waits while the gate is held.
    void Pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++passes_;
        released_.wait(lock, [&] { return !held_; });
    }
    void Hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = true;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        released_.notify_all();
    }
    int Passes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return passes_;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    int passes_ = 0;
};

}  // namespace torvik::testing
