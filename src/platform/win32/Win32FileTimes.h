#pragma once

#include "platform/FileTimes.h"

namespace torvik::win32 {

// A file's last-write time through GetFileAttributesExW, the clock through GetSystemTimeAsFileTime.
class Win32FileTimes : public FileTimes {
public:
    Status LastWrite(const std::string& path, long long& lastWrite) override;
    long long NowUtc() override;
};

}  // namespace torvik::win32
