// Files' last-write times and sizes and the system clock, as the test sets them. A
// look can be held, as a network share that does not answer holds it, until Release.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "Gate.h"
#include "platform/FileTimes.h"

namespace torvik::testing {

class FakeFileTimes : public FileTimes {
public:
    Status Look(const std::string& path, State& state) override {
        gate_.Pass();
        std::lock_guard<std::mutex> lock(mutex_);
        if (unreadable) return Status::Unknown;
        if (devices_.count(path)) return Status::NotAFile;
        const auto found = files_.find(path);
        if (found == files_.end()) return Status::Missing;
        state = found->second;
        return Status::Found;
    }
    long long NowUtc() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return now_;
    }

    // Writes the file now: its time becomes the clock's, its size grows by `bytes`.
    void Write(const std::string& path, long long bytes = 1) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[path].lastWrite = now_;
        files_[path].size += bytes;
    }
    // Appends through a handle still open for writing: the size grows, the time stands
    // still (the file must exist).
    void Grow(const std::string& path, long long bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_.at(path).size += bytes;
    }
    void Remove(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_.erase(path);
    }
    // The path names a device or a pipe.
    void MakeDevice(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        devices_.insert(path);
    }
    void SetNow(long long now) {
        std::lock_guard<std::mutex> lock(mutex_);
        now_ = now;
    }
    void Advance(long long seconds) { SetNow(NowUtc() + seconds); }
    void Hold() { gate_.Hold(); }
    void Release() { gate_.Release(); }
    int Looks() { return gate_.Passes(); }
    bool unreadable = false;  // set only while no look is out

private:
    Gate gate_;
    std::mutex mutex_;
    std::map<std::string, State> files_;
    std::set<std::string> devices_;
    long long now_ = 1522055107;  // 2018-03-26 09:05:07 UTC
};

}  // namespace torvik::testing
