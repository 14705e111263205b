// Files' last-write times and the system clock, as the test sets them. A look can
// be held, as a network share that does not answer holds it, until Release.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "Gate.h"
#include "platform/FileTimes.h"

namespace torvik::testing {

class FakeFileTimes : public FileTimes {
public:
    Status LastWrite(const std::string& path, long long& lastWrite) override {
        gate_.Pass();
        std::lock_guard<std::mutex> lock(mutex_);
        if (unreadable) return Status::Unknown;
        const auto found = files_.find(path);
        if (found == files_.end()) return Status::Missing;
        lastWrite = found->second;
        return Status::Found;
    }
    long long NowUtc() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return now_;
    }

    void Write(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[path] = now_;
    }
    void Remove(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_.erase(path);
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
    std::map<std::string, long long> files_;
    long long now_ = 1522055107;  // 2018-03-26 09:05:07 UTC
};

}  // namespace torvik::testing
