#include "app/InstallChecks.h"

namespace torvik {
namespace {

// CheckTokenMembership is not used: it matches enabled groups only, so it would call
// an administrator who has not elevated a stranger; the groups as the token holds
// them answer both questions from one read.
bool HoldsAdministrators(const TokenFacts& token, std::uint32_t attributes) {
    for (const TokenGroupFact& group : token.groups)
        if (group.sid == kAdministratorsSid && (group.attributes & attributes) != 0) return true;
    return false;
}

bool Trusted(const std::string& sid) {
    return sid == kSystemSid || sid == kAdministratorsSid || sid == kTrustedInstallerSid;
}

FolderVerdict Problem(FolderProblem problem, const PathSecurity& path, const std::string& who = "") {
    FolderVerdict verdict;
    verdict.problem = problem;
    verdict.path = path.path;
    verdict.who = who;
    verdict.error = path.error;
    return verdict;
}

std::string NameOf(const AceFact& ace) { return ace.name.empty() ? ace.sid : ace.name; }

// The first trustee this DACL lets change the object or what will be created in it.
// A deny for the same trustee earlier in the list takes its rights back from the
// object; an inheritable grant is judged as given, since what it reaches (a
// config.inf or a log made later) does not exist yet to be read.
const AceFact* WriterIn(const std::vector<AceFact>& aces) {
    for (std::size_t i = 0; i < aces.size(); ++i) {
        const AceFact& ace = aces[i];
        if (ace.kind != AceFact::Kind::Allow || Trusted(ace.sid)) continue;
        if (ace.sid == kCreatorOwnerSid && ace.inheritOnly) continue;  // the creator: an administrator or SYSTEM here
        std::uint32_t rights = ace.mask & kWriteRights;
        if (!ace.inheritOnly)
            for (std::size_t j = 0; j < i; ++j)
                if (aces[j].kind == AceFact::Kind::Deny && !aces[j].inheritOnly && aces[j].sid == ace.sid)
                    rights &= ~aces[j].mask;
        if (rights != 0) return &ace;
    }
    return nullptr;
}

}  // namespace

bool IsAdministrator(const TokenFacts& token) {
    return token.user == kSystemSid || HoldsAdministrators(token, kGroupEnabled | kGroupDenyOnly);
}

bool NeedsElevation(const TokenFacts& token) {
    return token.user != kSystemSid && !HoldsAdministrators(token, kGroupEnabled) &&
           HoldsAdministrators(token, kGroupDenyOnly);
}

FolderVerdict JudgeServiceFolder(const std::vector<PathSecurity>& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const PathSecurity& path = paths[i];
        using State = PathSecurity::State;
        if (path.state == State::Missing && i > 0) continue;  // judged by the folder
        if (path.state != State::Read) return Problem(FolderProblem::Unreadable, path);
        if (!Trusted(path.ownerSid))
            return Problem(FolderProblem::ForeignOwner, path, path.ownerName.empty() ? path.ownerSid : path.ownerName);
        if (path.nullDacl) return Problem(FolderProblem::NullDacl, path);
        if (const AceFact* writer = WriterIn(path.aces)) return Problem(FolderProblem::WritableBy, path, NameOf(*writer));
    }
    return {};
}

}  // namespace torvik
