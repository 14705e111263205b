// What /service install asks before it registers anything: is the caller an
// administrator, and may only administrators change the folder the service will
// run from. Judged over the facts the Win32 layer reads, so both are tested on
// faked tokens and descriptors (Wine runs everyone as an administrator and makes
// its ACLs up from Unix modes, so it can show neither).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SecurityFacts.h"

namespace torvik {

constexpr const char* kSystemSid = "S-1-5-18";
constexpr const char* kAdministratorsSid = "S-1-5-32-544";
constexpr const char* kTrustedInstallerSid = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
constexpr const char* kCreatorOwnerSid = "S-1-3-0";
constexpr const char* kEveryoneSid = "S-1-1-0";

// Every right that lets its holder change a file or a folder, or what is in it, or
// who may: FILE_WRITE_DATA/ADD_FILE, FILE_APPEND_DATA/ADD_SUBDIRECTORY, FILE_WRITE_EA,
// FILE_DELETE_CHILD, FILE_WRITE_ATTRIBUTES, DELETE, WRITE_DAC, WRITE_OWNER,
// GENERIC_ALL, GENERIC_WRITE.
constexpr std::uint32_t kWriteRights = 0x00000002 | 0x00000004 | 0x00000010 | 0x00000040 | 0x00000100 |
                                       0x00010000 | 0x00040000 | 0x00080000 | 0x10000000 | 0x40000000;

// A member of BUILTIN\Administrators, whether the group is enabled (elevated) or
// deny-only (the filtered token of an administrator who did not elevate): the group
// is in the token either way. LocalSystem counts too.
bool IsAdministrator(const TokenFacts& token);
// An administrator whose token holds the group for deny only: the service manager
// will not let it register a service until it is started elevated.
bool NeedsElevation(const TokenFacts& token);

enum class FolderProblem {
    None,
    WritableBy,    // `who` is allowed a write right
    NullDacl,      // no DACL: everyone may change it
    ForeignOwner,  // `who` owns it, so may rewrite its DACL
    Unreadable,    // its security could not be read (`error`)
};

struct FolderVerdict {
    FolderProblem problem = FolderProblem::None;
    std::string path;  // the first path found unsafe
    std::string who;   // WritableBy, ForeignOwner: the account's name
    unsigned long error = 0;
    bool Safe() const { return problem == FolderProblem::None; }
};

// `paths`: the folder, then the files in it the service reads or writes (a file that
// does not exist yet is judged by the folder, which is always read).
FolderVerdict JudgeServiceFolder(const std::vector<PathSecurity>& paths);

}  // namespace torvik
