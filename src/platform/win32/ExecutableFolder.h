// Where Torvik.exe itself lives. The settings file and the run log are kept
// beside it, whoever starts it and with whatever working folder.
#pragma once

#include <string>

namespace torvik::win32 {

// The full path of the running executable ("" if it cannot be read).
std::wstring ExecutablePath();
// The folder part of a path, without the trailing backslash.
std::wstring FolderOf(const std::wstring& path);
// The executable's file name without its extension ("Torvik").
std::wstring ExecutableBaseName();
// Makes the executable's folder the working folder; false if it could not.
bool WorkInExecutableFolder();

}  // namespace torvik::win32
