// `Torvik.exe /service install` and `/service uninstall`: register this exe as the
// service "Torvik" (automatic start, LocalSystem, restarted by the service manager
// after a failure) and start it, or stop and remove it. Answered in the caller
// before any pipe; the lines go to the caller's console. Exit codes: 0 done, 2 bad
// arguments, 3 refused (not an administrator, a folder others may change, installed
// from another folder), 4 the service manager failed.
#pragma once

#include <string>
#include <vector>

#include "base/Language.h"

namespace torvik::win32 {

// `args`: the words after the program's name, the first being "/service".
int RunServiceCommand(const std::vector<std::wstring>& args);

// The language config.inf in the working folder names, for lines printed before any window.
LanguageIndex FolderLanguage();

}  // namespace torvik::win32
