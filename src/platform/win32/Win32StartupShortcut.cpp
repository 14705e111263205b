#include "platform/win32/Win32StartupShortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "platform/win32/ExecutableFolder.h"
#include "platform/win32/Gbk.h"

namespace torvik::win32 {
namespace {

// The shortcut's path in the current user's Startup folder; "" if the folder is
// unknown. `createFolder` makes the folder when it is missing.
std::wstring ShortcutPath(bool createFolder) {
    wchar_t folder[MAX_PATH] = {};
    const int which = CSIDL_STARTUP | (createFolder ? CSIDL_FLAG_CREATE : 0);
    if (SHGetFolderPathW(nullptr, which, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) return {};
    return std::wstring(folder) + L"\\" + ExecutableBaseName() + L".lnk";
}

// COM for the length of one operation; a thread that already has COM keeps it.
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT result_;
};

// Releases a COM interface on every way out.
template <typename T>
class Held {
public:
    ~Held() {
        if (p) p->Release();
    }
    T* p = nullptr;
};

// A shell link object and its file side; false if the shell cannot make one.
bool MakeLink(Held<IShellLinkW>& link, Held<IPersistFile>& file) {
    return SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(&link.p))) &&
           SUCCEEDED(link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)));
}

// The path the shortcut file starts; "" if it cannot be read or names no file.
// The link is not resolved: resolving may search the disk or ask the user.
std::wstring ReadTarget(const std::wstring& shortcut) {
    ComScope com;
    Held<IShellLinkW> link;
    Held<IPersistFile> file;
    if (!com.usable() || !MakeLink(link, file) || FAILED(file.p->Load(shortcut.c_str(), STGM_READ))) return {};
    wchar_t target[MAX_PATH] = {};
    if (link.p->GetPath(target, MAX_PATH, nullptr, 0) != S_OK) return {};  // S_FALSE: no path
    return target;
}

// One spelling per file: the full path ("." and ".." resolved, "/" as "\"), in
// its long form where the file is there (no 8.3 names).
std::wstring Normalised(const std::wstring& path) {
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    if (full.empty()) return path;
    full.resize(GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr));
    std::wstring longForm(GetLongPathNameW(full.c_str(), nullptr, 0), L'\0');
    if (longForm.empty()) return full;
    longForm.resize(GetLongPathNameW(full.c_str(), &longForm[0], static_cast<DWORD>(longForm.size())));
    return longForm.empty() ? full : longForm;
}

// File names on Windows compare without regard to case, character by character.
bool SameFile(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(Normalised(a).c_str(), -1, Normalised(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

ShortcutTarget Win32StartupShortcut::Target(std::string& elsewhere) {
    const std::wstring path = ShortcutPath(false);
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return ShortcutTarget::Missing;
    const std::wstring target = ReadTarget(path);
    const std::wstring exe = ExecutablePath();
    if (!target.empty() && !exe.empty() && SameFile(target, exe)) return ShortcutTarget::ThisProgram;
    elsewhere = GbkFromWide(target);
    return ShortcutTarget::Elsewhere;
}

bool Win32StartupShortcut::Create() {
    const std::wstring path = ShortcutPath(true);
    const std::wstring exe = ExecutablePath();
    if (path.empty() || exe.empty()) return false;
    ComScope com;
    Held<IShellLinkW> link;
    Held<IPersistFile> file;
    if (!com.usable() || !MakeLink(link, file)) return false;
    if (FAILED(link.p->SetPath(exe.c_str())) || FAILED(link.p->SetWorkingDirectory(FolderOf(exe).c_str())))
        return false;
    return SUCCEEDED(file.p->Save(path.c_str(), TRUE));
}

bool Win32StartupShortcut::Remove() {
    const std::wstring path = ShortcutPath(false);
    return !path.empty() && DeleteFileW(path.c_str()) != FALSE;
}

}  // namespace torvik::win32
