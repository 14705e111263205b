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

long long Size(DWORD high, DWORD low) { return static_cast<long long>((static_cast<unsigned long long>(high) << 32) | low); }

FileTimes::Status FromAttributesError(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return FileTimes::Status::Missing;
    // What the system says of a device or a pipe's name (NUL, a FIFO under Wine).
    case ERROR_INVALID_PARAMETER:
    case ERROR_BAD_DEV_TYPE: return FileTimes::Status::NotAFile;
    // A share that is away, or a refusal, says nothing about the file.
    default: return FileTimes::Status::Unknown;
    }
}

}  // namespace

FileTimes::Status Win32FileTimes::Look(const std::string& path, State& state) {
    const std::wstring wide = WideFromGbk(path);
    // The attributes first: they tell a folder or a device without opening anything,
    // so a pipe that would wait for its writer is never opened.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return FromAttributesError(GetLastError());
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return Status::NotAFile;
    state.lastWrite = UnixSeconds(data.ftLastWriteTime);
    state.size = Size(data.nFileSizeHigh, data.nFileSizeLow);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Status::Found;
    // A file another program keeps open for writing may show an old time in its folder's
    // entry until that program closes it; the file's own record, read through a handle,
    // is current. Asking for its attributes only, with full sharing, never disturbs the
    // writer. A file that cannot be opened keeps the folder entry's facts.
    const HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Status::Found;
    Status status = Status::Found;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file) != FILE_TYPE_DISK) {
        status = Status::NotAFile;
    } else if (GetFileInformationByHandle(file, &info)) {
        state.lastWrite = UnixSeconds(info.ftLastWriteTime);
        state.size = Size(info.nFileSizeHigh, info.nFileSizeLow);
    }
    CloseHandle(file);
    return status;
}

long long Win32FileTimes::NowUtc() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return UnixSeconds(now);
}

}  // namespace torvik::win32
