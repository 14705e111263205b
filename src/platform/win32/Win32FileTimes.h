#pragma once

#include "platform/FileTimes.h"

namespace torvik::win32 {

// A file's last-write time and size through a handle opened with full sharing
// (GetFileInformationByHandle), or through GetFileAttributesExW when it cannot be
// opened; the clock through GetSystemTimeAsFileTime.
class Win32FileTimes : public FileTimes {
public:
    Status Look(const std::string& path, State& state) override;
    long long NowUtc() override;
};

}  // namespace torvik::win32
