// The watched-file rule: a file that must keep changing (a script's heartbeat, a
// miner's log). Its last-write time older than the limit makes the rule fire; a
// missing file fires only once the limit has passed since Torvik started, so a
// program that writes its file a while after boot is not punished. A file written
// "in the future" (the clock was moved back) counts as fresh.
#pragma once

#include "platform/FileTimes.h"

namespace torvik {

constexpr int kWatchFileSecondsDefault = 300;

struct FileLook {
    FileTimes::Status status = FileTimes::Status::Unknown;
    long long lastWrite = 0;  // seconds, UTC, when Found
    long long now = 0;        // the system clock when the file was looked at
};

class WatchedFileRule {
public:
    // Torvik's start on the monotonic clock.
    void Started(long long nowMs) { startedMs_ = nowMs; }
    // One look's verdict: true when the file counts as stale. `ageSeconds` is the
    // file's age, or -1 when it is unknown (missing or not readable).
    bool Judge(const FileLook& look, long long nowMs, int limitSeconds, double& ageSeconds) const {
        ageSeconds = -1;
        switch (look.status) {
        case FileTimes::Status::Found: {
            const long long age = look.now > look.lastWrite ? look.now - look.lastWrite : 0;
            ageSeconds = static_cast<double>(age);
            return age > limitSeconds;
        }
        case FileTimes::Status::Missing: return nowMs - startedMs_ >= static_cast<long long>(limitSeconds) * 1000;
        case FileTimes::Status::Unknown: return false;  // nothing is known, nothing is counted
        }
        return false;
    }

private:
    long long startedMs_ = 0;
};

}  // namespace torvik
