#include "platform/win32/Win32UserProxy.h"

namespace torvik::win32 {
namespace {

// The strings WinHTTP hands over are the caller's to free with GlobalFree.
struct UserSettings {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    bool read = WinHttpGetIEProxyConfigForCurrentUser(&config) != FALSE;
    ~UserSettings() {
        for (LPWSTR text : {config.lpszAutoConfigUrl, config.lpszProxy, config.lpszProxyBypass})
            if (text) GlobalFree(text);
    }
};

// The proxy an auto-config script or automatic detection gives for the URL. The lookup
// blocks, so it gets a synchronous session of its own whose time-outs end it within the
// budget.
bool LookUpProxy(HINTERNET request, const std::wstring& url, const WINHTTP_CURRENT_USER_IE_PROXY_CONFIG& settings,
                 DWORD budgetMs) {
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (settings.fAutoDetect) {
        options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    if (settings.lpszAutoConfigUrl) {
        options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = settings.lpszAutoConfigUrl;
    }
    options.fAutoLogonIfChallenged = TRUE;
    const HINTERNET lookup =
        WinHttpOpen(L"Torvik", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!lookup) return false;
    const int ms = static_cast<int>(budgetMs);
    WinHttpSetTimeouts(lookup, ms, ms, ms, ms);
    WINHTTP_PROXY_INFO found{};
    const bool ok = WinHttpGetProxyForUrl(lookup, url.c_str(), &options, &found) != FALSE;
    if (ok) WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &found, sizeof found);
    for (LPWSTR text : {found.lpszProxy, found.lpszProxyBypass})
        if (text) GlobalFree(text);
    WinHttpCloseHandle(lookup);
    return ok;
}

}  // namespace

void UseUserProxy(HINTERNET request, const std::wstring& url, DWORD budgetMs) {
    UserSettings user;
    if (!user.read) return;  // no settings to follow: direct
    const WINHTTP_CURRENT_USER_IE_PROXY_CONFIG& settings = user.config;
    if ((settings.fAutoDetect || settings.lpszAutoConfigUrl) && budgetMs > 0 &&
        LookUpProxy(request, url, settings, budgetMs))
        return;
    if (!settings.lpszProxy) return;
    WINHTTP_PROXY_INFO named{};
    named.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    named.lpszProxy = settings.lpszProxy;
    named.lpszProxyBypass = settings.lpszProxyBypass;
    WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &named, sizeof named);
}

}  // namespace torvik::win32
