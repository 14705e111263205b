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
    // The running copy's guard may not even be opened: another user's copy (or one run
    // as administrator) holds it.
    bool heldByAnotherUser() const { return heldByAnotherUser_; }

private:
    HANDLE mutex_ = nullptr;
    bool first_ = true;
    bool heldByAnotherUser_ = false;
};

// The folder the running exe lies in, without its final backslash.
std::wstring ExeFolder();
// The name of a folder's objects (its guard, its scripts' pipe): the same for every
// path that leads to it; from its path, whatever its letter case, when the folder
// cannot be opened.
std::wstring FolderIdentityName(const std::wstring& folder);
std::wstring InstanceMutexName(const std::wstring& folder);
// Marks Torvik's main window, so that a second start tells it from any other window
// of the folder's programs; the mark is taken off before the window goes.
void MarkMainWindow(HWND window);
void UnmarkMainWindow(HWND window);
// The main window of the Torvik already running from this folder; null when none is.
HWND FindRunningInstance();
// Brings the main window of the Torvik already running from this folder to the front;
// false when no such window is on this desktop.
bool ShowRunningInstance();

}  // namespace torvik::win32
