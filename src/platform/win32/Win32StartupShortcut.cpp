#include "platform/win32/Win32StartupShortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "platform/win32/ExecutableFolder.h"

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

}  // namespace

bool Win32StartupShortcut::Exists() {
    const std::wstring path = ShortcutPath(false);
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32StartupShortcut::Create() {
    const std::wstring path = ShortcutPath(true);
    const std::wstring exe = ExecutablePath();
    if (path.empty() || exe.empty()) return false;
    ComScope com;
    if (!com.usable()) return false;
    Held<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link.p))))
        return false;
    if (FAILED(link.p->SetPath(exe.c_str())) || FAILED(link.p->SetWorkingDirectory(FolderOf(exe).c_str())))
        return false;
    Held<IPersistFile> file;
    if (FAILED(link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)))) return false;
    return SUCCEEDED(file.p->Save(path.c_str(), TRUE));
}

bool Win32StartupShortcut::Remove() {
    const std::wstring path = ShortcutPath(false);
    return !path.empty() && DeleteFileW(path.c_str()) != FALSE;
}

}  // namespace torvik::win32
