#include "platform/win32/SingleInstance.h"

#include <cwchar>
#include <vector>

namespace torvik::win32 {

namespace {

std::wstring FolderOf(std::wstring path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// What names a folder whatever path leads to it: the serial number of its volume
// and its file index, which together identify a file or folder on one computer.
struct FolderId {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

bool IdentifyFolder(const std::wstring& folder, FolderId& id) {
    // Only a handle opened with backup semantics can be a folder's.
    std::wstring path = folder;
    if (path.size() == 2 && path[1] == L':') path += L'\\';  // "C:" alone is the drive's working folder
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool got = GetFileInformationByHandle(handle, &info) != FALSE;
    CloseHandle(handle);
    if (!got) return false;
    id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
    FolderId first, second;
    if (IdentifyFolder(a, first) && IdentifyFolder(b, second))
        return first.volume == second.volume && first.indexHigh == second.indexHigh &&
               first.indexLow == second.indexLow;
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::wstring ProcessImagePath(DWORD processId) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return {};
    std::vector<wchar_t> path(32768);
    DWORD size = static_cast<DWORD>(path.size());
    const bool got = QueryFullProcessImageNameW(process, 0, path.data(), &size) != FALSE;
    CloseHandle(process);
    return got ? std::wstring(path.data(), size) : std::wstring();
}

// The property only Torvik's main window carries: another program's dialog in the
// same folder is never taken for it.
const wchar_t kMainWindowMark[] = L"Torvik.MainWindow";

// Torvik's main window in another process started from `folder`.
struct Search {
    std::wstring folder;
    HWND found = nullptr;
};

BOOL CALLBACK TakeIfSameFolder(HWND window, LPARAM param) {
    Search& search = *reinterpret_cast<Search*>(param);
    if (!GetPropW(window, kMainWindowMark)) return TRUE;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == GetCurrentProcessId()) return TRUE;
    if (!SameFolder(FolderOf(ProcessImagePath(processId)), search.folder)) return TRUE;
    search.found = window;
    return FALSE;
}

}  // namespace

std::wstring ExeFolder() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return FolderOf(std::wstring(path.data(), length));
}

std::wstring InstanceMutexName(const std::wstring& folder) { return L"Global\\" + FolderIdentityName(folder); }

std::wstring FolderIdentityName(const std::wstring& folder) {
    wchar_t name[64];
    FolderId id;
    if (IdentifyFolder(folder, id)) {
        std::swprintf(name, 64, L"Torvik-%08lx-%08lx%08lx", static_cast<unsigned long>(id.volume),
                      static_cast<unsigned long>(id.indexHigh), static_cast<unsigned long>(id.indexLow));
        return name;
    }
    std::wstring upper = folder;
    if (!upper.empty()) CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    // FNV-1a over the UTF-16 units: a mutex name may not hold the folder's backslashes.
    unsigned long long hash = 14695981039346656037ULL;
    for (wchar_t unit : upper) {
        hash ^= static_cast<unsigned short>(unit);
        hash *= 1099511628211ULL;
    }
    std::swprintf(name, 64, L"Torvik-%016llx", hash);
    return name;
}

SingleInstance::SingleInstance() {
    mutex_ = CreateMutexW(nullptr, FALSE, InstanceMutexName(ExeFolder()).c_str());
    const DWORD error = GetLastError();
    // A guard this start may not open is another user's (or an elevated copy's): the
    // folder's copy runs, only not for us.
    heldByAnotherUser_ = !mutex_ && error == ERROR_ACCESS_DENIED;
    first_ = mutex_ ? error != ERROR_ALREADY_EXISTS : !heldByAnotherUser_;
}

SingleInstance::~SingleInstance() {
    if (mutex_) CloseHandle(mutex_);
}

HWND FindRunningInstance() {
    Search search{ExeFolder()};
    EnumWindows(TakeIfSameFolder, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void MarkMainWindow(HWND window) { SetPropW(window, kMainWindowMark, reinterpret_cast<HANDLE>(1)); }
void UnmarkMainWindow(HWND window) { RemovePropW(window, kMainWindowMark); }

bool ShowRunningInstance() {
    const HWND found = FindRunningInstance();
    if (!found) return false;
    ShowWindow(found, IsIconic(found) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(found);
    return true;
}

}  // namespace torvik::win32
