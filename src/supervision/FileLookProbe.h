// Looks at the watched file's last-write time and size on a worker thread: a file on
// a network share that does not answer must never stop the feed. One look at a time;
// a look that takes longer than a second is given up on and answers as stuck, and no
// new look starts until its thread has ended, so a share that hangs holds one thread,
// never more.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/FileTimes.h"
#include "supervision/WatchedFileRule.h"

namespace torvik {

class FileLookProbe {
public:
    static constexpr long long kGiveUpMs = 1000;

    FileLookProbe(FileTimes& files, Clock& clock) : files_(files), clock_(clock), returnedMs_(clock.MonotonicMs()) {}
    // Waits a moment for a look still out, so that it is not left reading the port.
    ~FileLookProbe();
    FileLookProbe(const FileLookProbe&) = delete;
    FileLookProbe& operator=(const FileLookProbe&) = delete;

    // Starts a look; false while the last one's thread is still running.
    bool Start(const std::string& path);
    // The look once it came, or a stuck one once a second has passed; each look gives one answer.
    std::optional<FileLook> Poll();
    // True from Start until the look's thread has ended, even after it was given up on.
    bool InFlight() const;
    // The look was given up on and its thread has still not ended.
    bool Stuck() const { return answered_ && InFlight(); }
    // The monotonic time the last look returned in time, or the probe was made.
    long long LastReturnedMs() const { return returnedMs_; }

private:
    struct Shared {
        std::atomic<bool> done{false};
        FileLook look;  // written by the worker before `done`
    };
    FileTimes& files_;
    Clock& clock_;
    std::shared_ptr<Shared> shared_;
    bool answered_ = true;
    long long deadlineMs_ = 0;
    long long returnedMs_;
};

}  // namespace torvik
