// One Torvik per folder: two would save over each other's config.inf and feed
// the same board. The folder's instance is marked by a named mutex whose name is
// derived from the identity of the folder the exe lies in, not from its path, so
// that every path to the folder (8.3 name, mapped or substituted drive, junction,
// symbolic link) names the same mutex.
#pragma once

#include <windows.h>

#include <string>

namespace torvik::win32 {

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when a Torvik started from the same folder is already running.
    bool first() const { return first_; }

private:
    HANDLE mutex_ = nullptr;
    bool first_ = true;
};

// The folder the running exe lies in, without its final backslash.
std::wstring ExeFolder();
// The mutex name for a folder: the same for every path that leads to it; from its
// path, whatever its letter case, when the folder cannot be opened.
std::wstring InstanceMutexName(const std::wstring& folder);
// The main window of the Torvik already running from this folder; null when none is.
HWND FindRunningInstance();
// Brings the main window of the Torvik already running from this folder to the front.
void ShowRunningInstance();

}  // namespace torvik::win32
