// The last-write time of a file and the system's clock, both in seconds since
// 1970-01-01 UTC, shaped after GetFileAttributesEx and GetSystemTimeAsFileTime. A
// file on a network share that does not answer may keep the call waiting: callers
// ask from a worker thread.
#pragma once

#include <string>

namespace torvik {

class FileTimes {
public:
    enum class Status { Found, Missing, Unknown };  // Unknown: the file's state could not be read
    virtual ~FileTimes() = default;
    // `path` is GBK. `lastWrite` is set when Found.
    virtual Status LastWrite(const std::string& path, long long& lastWrite) = 0;
    virtual long long NowUtc() = 0;
};

}  // namespace torvik
