#include "platform/win32/ExecutableFolder.h"

#include <windows.h>

#include <vector>

namespace torvik::win32 {

std::wstring ExecutablePath() {
    // GetModuleFileNameW cuts a path that does not fit and then returns the buffer's size.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::vector<wchar_t> buffer(size, L'\0');
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) return {};
        if (length < size) return std::wstring(buffer.data(), length);
    }
    return {};
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring ExecutableBaseName() {
    const std::wstring path = ExecutablePath();
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    const std::size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

bool WorkInExecutableFolder() {
    const std::wstring folder = FolderOf(ExecutablePath());
    // "C:" alone would mean the drive's current folder, not its root.
    const std::wstring target = folder.size() == 2 && folder[1] == L':' ? folder + L"\\" : folder;
    return !target.empty() && SetCurrentDirectoryW(target.c_str()) != FALSE;
}

}  // namespace torvik::win32
