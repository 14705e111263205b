#pragma once

#include <windows.h>
#include <winhttp.h>

#include <string>

namespace torvik::win32 {

// Puts on a WinHTTP request the proxy the user's Internet settings name, as WinINet
// used them by itself: an auto-config script or automatic detection first (looked up
// within `budgetMs`), the named proxy and its bypass list when that finds nothing, and
// a direct connection when the settings name no proxy or cannot be read.
void UseUserProxy(HINTERNET request, const std::wstring& url, DWORD budgetMs);

}  // namespace torvik::win32
