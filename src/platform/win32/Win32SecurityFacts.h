// Reads the facts the install checks judge: a token's groups, and a file's or a
// folder's owner and DACL.
#pragma once

#include <windows.h>

#include <string>

#include "platform/SecurityFacts.h"

namespace torvik::win32 {

// False when the token's user or groups cannot be read.
bool ReadTokenFacts(HANDLE token, TokenFacts& facts);
PathSecurity ReadPathSecurity(const std::wstring& path);
// Wine makes ACLs up from Unix modes and runs everyone as an administrator.
bool RunningUnderWine();

}  // namespace torvik::win32
