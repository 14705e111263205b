// The watched-file rule: a file that must keep changing (a script's heartbeat, a
// miner's log). The file changes when its last-write time or its size differs from
// the last look: a log another program keeps open grows while the time in its folder
// entry may stand still. The rule fires once the file has not changed for longer than
// the limit, by its own time and by what the looks saw; a file is first seen at the
// first look, so one that has not yet been seen to change counts from Torvik's start.
// A missing file fires only once the limit has passed since Torvik started, so a
// program that writes its file a while after boot is not punished. A file written "in
// the future" (the clock was moved back) counts as fresh. A look that has not returned
// (a share that hangs) and a path that is no file (a device, a pipe) count as a file
// that did not change.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "base/TextTable.h"
#include "platform/FileTimes.h"
#include "supervision/ResetVerdict.h"
#include "supervision/WatchTexts.h"

namespace torvik {

constexpr int kWatchFileSecondsDefault = 300;

struct FileLook {
    FileTimes::Status status = FileTimes::Status::Unknown;
    FileTimes::State state;  // when Found
    long long now = 0;       // the system clock when the file was looked at
    bool stuck = false;      // the look has not returned: nothing was read
};

struct FileVerdict {
    bool stale = false;
    bool cannotRead = false;  // the first look of a spell that cannot read the file
    double ageSeconds = -1;   // since the file last changed; -1 unknown (missing, or access refused)
};

class WatchedFileRule {
public:
    // Torvik's start on the monotonic clock.
    void Started(long long nowMs) {
        startedMs_ = nowMs;
        changedMs_ = nowMs;
    }

    FileVerdict Judge(const FileLook& look, long long nowMs, int limitSeconds) {
        FileVerdict v;
        const bool unreadable = look.stuck || look.status == FileTimes::Status::NotAFile;
        v.cannotRead = unreadable && !unreadable_;
        unreadable_ = unreadable;
        if (unreadable) {
            // As if the look had found the file as the last one did.
            v.ageSeconds = seen_ ? foundAge_ + (nowMs - foundMs_) / 1000.0 : (nowMs - startedMs_) / 1000.0;
            v.stale = v.ageSeconds > limitSeconds;
            return v;
        }
        switch (look.status) {
        case FileTimes::Status::Found: {
            const FileTimes::State& s = look.state;
            const long long byItsTime = look.now > s.lastWrite ? look.now - s.lastWrite : 0;
            if (seen_ && (s.lastWrite != last_.lastWrite || s.size != last_.size)) {
                // It changed since the last look: when, its new time says; a size that
                // grew under a time that stood still says only that it was by now.
                changedMs_ = s.lastWrite > last_.lastWrite ? std::max(foundMs_, nowMs - byItsTime * 1000) : nowMs;
            }
            seen_ = true;
            last_ = s;
            v.ageSeconds = std::min(static_cast<double>(byItsTime), (nowMs - changedMs_) / 1000.0);
            foundAge_ = v.ageSeconds;
            foundMs_ = nowMs;
            v.stale = v.ageSeconds > limitSeconds;
            return v;
        }
        case FileTimes::Status::Missing:
            v.stale = nowMs - startedMs_ >= static_cast<long long>(limitSeconds) * 1000;
            return v;
        default: return v;  // access refused: nothing is known, nothing is counted
        }
    }

    // The limit the settings give; unset, the default.
    static int LimitSeconds(int configured) { return configured > 0 ? configured : kWatchFileSecondsDefault; }
    // The reset a verdict asks for, if any.
    static std::optional<ResetVerdict> ResetFor(const FileVerdict& verdict, const std::string& path, int limitSeconds,
                                                LanguageIndex language) {
        if (!verdict.stale) return std::nullopt;
        return ResetVerdict{ResetCause::File, FileStaleLine(path, limitSeconds, language), path};
    }

private:
    long long startedMs_ = 0;
    long long changedMs_ = 0;  // the last look that saw the file change, or the start
    bool seen_ = false;        // a look has found the file
    FileTimes::State last_;    // what that look found
    double foundAge_ = 0;      // the file's age at the last look that found it
    long long foundMs_ = 0;
    bool unreadable_ = false;  // the last look could not read the file
};

}  // namespace torvik
