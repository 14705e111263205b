/*
 * Turns Win32 security data into the platform's plain facts. ReadTokenFacts copies a token's user
 * SID and each group's SID with its attribute bits. ReadPathSecurity copies a file's or folder's
 * owner and its allow and deny ACEs, each SID as text and as an account name. Every string comes
 * back GBK through Gbk's converters, and all Win32 memory is freed before the call returns.
 */
#include "platform/win32/Win32SecurityFacts.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "platform/win32/Gbk.h"

namespace torvik::win32 {
namespace {

// Empty for a null or invalid SID or a failed conversion; ReadTokenFacts takes an empty user as
// failure.
std::string SidText(PSID sid) {
    wchar_t* text = nullptr;
    if (!sid || !IsValidSid(sid) || !ConvertSidToStringSidW(sid, &text)) return "";
    const std::string shown = GbkFromWide(text);
    LocalFree(text);
    return shown;
}

std::string AccountName(PSID sid) {
    wchar_t name[256] = {}, domain[256] = {};
    DWORD nameSize = 256, domainSize = 256;
    SID_NAME_USE use;
    // An unknown SID, or a name that does not fit the 256-character buffers, falls back to the SID
    // string.
    if (!LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) return SidText(sid);
    // Without a domain the name stands alone, otherwise it reads as domain\name.
    return GbkFromWide(domain[0] ? std::wstring(domain) + L"\\" + name : std::wstring(name));
}

}  // namespace

bool ReadTokenFacts(HANDLE token, TokenFacts& facts) {
    facts = {};
    DWORD size = 0;
    // This first call only asks the size. When none comes back, a buffer the size of the bare
    // struct makes the second call fail rather than read past it.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size ? size : sizeof(TOKEN_USER));
    if (!GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size)) return false;
    facts.user = SidText(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
    size = 0;
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    std::vector<BYTE> groups(size ? size : sizeof(TOKEN_GROUPS));
    if (!GetTokenInformation(token, TokenGroups, groups.data(), static_cast<DWORD>(groups.size()), &size)) return false;
    const TOKEN_GROUPS* list = reinterpret_cast<const TOKEN_GROUPS*>(groups.data());
    for (DWORD i = 0; i < list->GroupCount; ++i)
        facts.groups.push_back({SidText(list->Groups[i].Sid), static_cast<std::uint32_t>(list->Groups[i].Attributes)});
    // The groups can be read and the result still be false, when the user's SID gave no text.
    return !facts.user.empty();
}

PathSecurity ReadPathSecurity(const std::wstring& path) {
    PathSecurity facts;
    facts.path = GbkFromWide(path);
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error =
        GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &dacl, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) {
        // Not found tells a missing path apart from one whose security cannot be read; the error
        // code is kept for both.
        facts.state = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathSecurity::State::Missing
                                                                                    : PathSecurity::State::Unreadable;
        facts.error = error;
        return facts;
    }
    facts.ownerSid = SidText(owner);
    facts.ownerName = owner ? AccountName(owner) : "";
    // A null DACL is no DACL at all, which grants everyone full access, unlike an empty one that
    // grants nothing.
    facts.nullDacl = dacl == nullptr;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* raw = nullptr;
        if (!GetAce(dacl, i, &raw)) continue;
        const ACE_HEADER* header = static_cast<const ACE_HEADER*>(raw);
        AceFact ace;
        // The plain and callback kinds share one layout; a conditional grant counts as a
        // grant, and a conditional deny is not relied on.
        switch (header->AceType) {
        case ACCESS_ALLOWED_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: ace.kind = AceFact::Kind::Allow; break;
        case ACCESS_DENIED_ACE_TYPE: ace.kind = AceFact::Kind::Deny; break;
        // Audit ACEs, object ACEs and callback deny ACEs are skipped.
        default: continue;
        }
        const ACCESS_ALLOWED_ACE* body = static_cast<const ACCESS_ALLOWED_ACE*>(raw);
        // The SID is stored inside the ACE, starting at SidStart.
        const PSID sid = const_cast<DWORD*>(&body->SidStart);
        ace.sid = SidText(sid);
        ace.name = AccountName(sid);
        ace.mask = body->Mask;
        // An inherit-only ACE applies only to children, not to the object itself.
        ace.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
        facts.aces.push_back(ace);
    }
    // owner and dacl point into the descriptor, so they are used only before this.
    LocalFree(descriptor);
    return facts;
}

// Only Wine's ntdll exports wine_get_version.
bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace torvik::win32
