// The watched file's last-write time and size, and the system's clock, in seconds
// since 1970-01-01 UTC, shaped after GetFileInformationByHandle, GetFileAttributesEx
// and GetSystemTimeAsFileTime. A file on a network share that does not answer may keep
// the call waiting: callers ask from a worker thread.
#pragma once

#include <string>

namespace torvik {

class FileTimes {
public:
    enum class Status {
        Found,
        Missing,
        Unknown,   // the file's state could not be read (access refused, a share that is away)
        NotAFile,  // neither a file nor a folder (a device, a pipe): never opened, never waited on
    };
    struct State {
        long long lastWrite = 0;  // seconds, UTC
        long long size = 0;       // bytes; 0 for a folder
    };
    virtual ~FileTimes() = default;
    // `path` is GBK. `state` is set when Found.
    virtual Status Look(const std::string& path, State& state) = 0;
    virtual long long NowUtc() = 0;
};

}  // namespace torvik
