#include <windows.h>

#include "platform/FileReplace.h"

namespace torvik {

// The paths are the program's own relative ASCII names (config.inf, RunLog.txt),
// so the ANSI calls see them unchanged whatever the code page.

bool FileExists(const char* path) {
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return true;
    // Only a plain "not there" counts as missing: a file whose attributes cannot be
    // read for another reason may well exist, and must not be written over.
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

namespace {

// Windows refuses to replace a read-only file by a move (access denied), but
// Wine's move does not look at the attribute, so it is checked here first. A
// target that cannot be opened for writing (held open without sharing, denied
// by its permissions) is not replaced either.
bool MayReplace(const char* to) {
    if (!FileExists(to)) return true;  // nothing there to protect
    const DWORD attributes = GetFileAttributesA(to);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) return false;
    const HANDLE file = CreateFileA(to, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

}  // namespace

bool ReplaceFileAtomically(const char* from, const char* to) {
    if (!MayReplace(to)) return false;
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

}  // namespace torvik
