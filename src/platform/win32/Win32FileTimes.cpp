#include "platform/win32/Win32FileTimes.h"

#include <windows.h>

#include "platform/win32/Gbk.h"

namespace torvik::win32 {
namespace {

constexpr long long kTicksPerSecond = 10000000;       // FILETIME counts 100 ns
constexpr long long kSecondsFrom1601To1970 = 11644473600LL;

long long UnixSeconds(const FILETIME& time) {
    const long long ticks = (static_cast<long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return ticks / kTicksPerSecond - kSecondsFrom1601To1970;
}

}  // namespace

FileTimes::Status Win32FileTimes::LastWrite(const std::string& path, long long& lastWrite) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WideFromGbk(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        // Only a file or folder that is not there is missing; a share that is away, or a
        // refusal, says nothing about the file.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Status::Missing : Status::Unknown;
    }
    lastWrite = UnixSeconds(data.ftLastWriteTime);
    return Status::Found;
}

long long Win32FileTimes::NowUtc() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return UnixSeconds(now);
}

}  // namespace torvik::win32
