// What Windows says about a token's groups and about who may change a file, as
// plain data: the Win32 layer reads them, the install checks judge them, and the
// tests fake them. SIDs are in their string form ("S-1-5-32-544").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvik {

// The group attributes the checks read, with their values in TOKEN_GROUPS.
constexpr std::uint32_t kGroupEnabled = 0x00000004;
constexpr std::uint32_t kGroupDenyOnly = 0x00000010;

struct TokenGroupFact {
    std::string sid;
    std::uint32_t attributes = 0;
};

struct TokenFacts {
    std::string user;                    // the token's user SID
    std::vector<TokenGroupFact> groups;  // TokenGroups, as given
};

struct AceFact {
    enum class Kind { Allow, Deny } kind = Kind::Allow;
    std::string sid;
    std::string name;  // DOMAIN\name for the lines; the SID when it has no name
    std::uint32_t mask = 0;
    bool inheritOnly = false;  // reaches only what is created inside later
};

// One path's owner and DACL.
struct PathSecurity {
    enum class State { Read, Missing, Unreadable } state = State::Read;
    std::string path;          // GBK, as shown in the lines
    unsigned long error = 0;   // Unreadable: the error number
    std::string ownerSid, ownerName;
    bool nullDacl = false;     // no DACL at all: everyone may do anything
    std::vector<AceFact> aces;
};

}  // namespace torvik
