// The two checks /service install makes before it changes anything, over faked
// tokens and security descriptors: Wine shows neither (everyone is an administrator
// there, and its ACLs are made up from Unix modes).
#include <gtest/gtest.h>

#include "app/InstallChecks.h"
#include "app/ServiceTexts.h"

namespace torvik {
namespace {

// These SIDs are only facts handed to the checks, compared as strings. The user's SID deliberately
// ends in a RID that is not one of the well-known groups.
const char kUserSid[] = "S-1-5-21-1004336348-1177238915-682003330-1001";
const char kUsersSid[] = "S-1-5-32-545";
const char kAuthenticatedUsersSid[] = "S-1-5-11";
const char kEveryone[] = "S-1-1-0";

// kOn is how an active group appears in the faked tokens: mandatory, enabled by default and
// enabled.
constexpr std::uint32_t kMandatory = 0x1, kEnabledByDefault = 0x2;
constexpr std::uint32_t kOn = kMandatory | kEnabledByDefault | kGroupEnabled;

// A token counts as administrator when the Administrators group is present and enabled or
// deny-only, or when the token is LocalSystem's. Elevation is needed only in the deny-only case. A
// group that is merely mandatory, or a SID that only ends in the same RID, does not count.
TEST(InstallChecks, AnAdministratorIsOneWhoseTokenHoldsTheAdministratorsGroupEnabledOrForDenyOnly) {
    const struct {
        const char* name;
        TokenFacts token;
        bool administrator;
        bool needsElevation;
    } cases[] = {
        {"elevated administrator", {kUserSid, {{kUsersSid, kOn}, {kAdministratorsSid, kOn | 0x8}}}, true, false},
        {"administrator who did not elevate",
         {kUserSid, {{kUsersSid, kOn}, {kAdministratorsSid, kGroupDenyOnly}}}, true, true},
        {"LocalSystem", {kSystemSid, {{kEveryone, kOn}}}, true, false},
        {"plain user", {kUserSid, {{kEveryone, kOn}, {kUsersSid, kOn}}}, false, false},
        {"group present but neither enabled nor deny-only", {kUserSid, {{kAdministratorsSid, kMandatory}}}, false,
         false},
        {"a SID that only ends like Administrators", {kUserSid, {{"S-1-5-21-1-2-3-544", kOn}}}, false, false},
        {"no groups", {kUserSid, {}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsAdministrator(c.token), c.administrator);
        // Elevation is needed only by an administrator whose group is deny-only, never by a plain
        // user or an elevated one.
        EXPECT_EQ(NeedsElevation(c.token), c.needsElevation);
    }
}

// Full control, Modify, and Read & execute as Explorer sets them on a folder.
constexpr std::uint32_t kFullControl = 0x1F01FF, kModify = 0x1301BF, kReadExecute = 0x1200A9;
// GENERIC_ALL in the Windows access mask.
constexpr std::uint32_t kGenericAll = 0x10000000;

// Each trustee is named "name of " plus its SID, so a verdict's who can be matched to the entry
// that caused it.
AceFact Allow(const char* sid, std::uint32_t mask, bool inheritOnly = false) {
    return {AceFact::Kind::Allow, sid, std::string("name of ") + sid, mask, inheritOnly};
}
// Deny entries need no name, since the expected verdicts here never name one.
AceFact Deny(const char* sid, std::uint32_t mask) { return {AceFact::Kind::Deny, sid, "", mask, false}; }

// A folder under Program Files as an elevated administrator makes it.
std::vector<AceFact> ProgramFilesAces() {
    // The last two entries are inherit-only, so they grant nothing on the folder itself. They only
    // govern what is later made in it.
    return {Allow(kTrustedInstallerSid, kFullControl), Allow(kSystemSid, kFullControl),
            Allow(kAdministratorsSid, kFullControl), Allow(kUsersSid, kReadExecute),
            Allow(kCreatorOwnerSid, kGenericAll, true), Allow(kSystemSid, kGenericAll, true)};
}

// The owner defaults to Administrators, and its name follows the same "name of " pattern as the
// entries.
PathSecurity Path(const std::string& path, std::vector<AceFact> aces, const char* owner = kAdministratorsSid) {
    PathSecurity security;
    security.path = path;
    security.ownerSid = owner;
    security.ownerName = std::string("name of ") + owner;
    security.aces = std::move(aces);
    return security;
}

// A path with no security facts, only marked missing.
PathSecurity Missing(const std::string& path) {
    PathSecurity security;
    security.path = path;
    security.state = PathSecurity::State::Missing;
    return security;
}

const std::string kFolder = "C:\\Program Files\\Torvik";

// The folder, then the exe, config.inf, RunLog.txt and ResetHistory.txt, all as
// safe as Program Files makes them; a case changes one of them.
std::vector<PathSecurity> SafeInstall() {
    // The indexes the cases use are 0 for the folder, 1 for the exe, 2 for config.inf, 3 for
    // RunLog.txt and 4 for ResetHistory.txt. Both log files start out missing.
    return {Path(kFolder, ProgramFilesAces()), Path(kFolder + "\\Torvik.exe", ProgramFilesAces()),
            Path(kFolder + "\\config.inf", ProgramFilesAces()), Missing(kFolder + "\\RunLog.txt"),
            Missing(kFolder + "\\ResetHistory.txt")};
}

// A path fails when its owner is outside the administrators, SYSTEM and TrustedInstaller, or when
// an allow entry gives anyone else a right to change it. Inherit-only grants count too, except for
// CREATOR OWNER. A deny cancels a later grant to the same SID only. An empty DACL passes, a NULL
// one does not, and a missing folder is unreadable.
TEST(InstallChecks, TheFolderAndTheServicesFilesMayBeChangedByAdministratorsAndSystemAlone) {
    using P = FolderProblem;
    const std::string config = kFolder + "\\config.inf";
    const struct {
        const char* name;
        std::size_t index;  // which path the case changes
        PathSecurity changed;
        FolderProblem problem;
        std::string path, who;
    } cases[] = {
        {"as Program Files makes it", 0, Path(kFolder, ProgramFilesAces()), P::None, "", ""},
        {"Users allowed to write the folder", 0,
         Path(kFolder, {Allow(kSystemSid, kFullControl), Allow(kUsersSid, kReadExecute | 0x2)}), P::WritableBy, kFolder,
         std::string("name of ") + kUsersSid},
        {"Authenticated Users may modify the folder (a folder at C:\\'s root)", 0,
         Path(kFolder, {Allow(kAdministratorsSid, kFullControl), Allow(kAuthenticatedUsersSid, kModify)}),
         P::WritableBy, kFolder, std::string("name of ") + kAuthenticatedUsersSid},
        {"Everyone full control on config.inf only", 2,
         Path(config, {Allow(kAdministratorsSid, kFullControl), Allow(kEveryone, kFullControl)}), P::WritableBy,
         config, std::string("name of ") + kEveryone},
        {"the user's own full control on the exe (a zip unpacked into Downloads)", 1,
         Path(kFolder + "\\Torvik.exe", {Allow(kSystemSid, kFullControl), Allow(kUserSid, kFullControl)}, kUserSid),
         P::ForeignOwner, kFolder + "\\Torvik.exe", std::string("name of ") + kUserSid},
        {"Users may only change the folder's attributes", 0,
         Path(kFolder, {Allow(kUsersSid, kReadExecute | 0x100)}), P::WritableBy, kFolder,
         std::string("name of ") + kUsersSid},
        {"Users may delete what is in the folder", 0, Path(kFolder, {Allow(kUsersSid, 0x40)}), P::WritableBy, kFolder,
         std::string("name of ") + kUsersSid},
        {"Users may take ownership", 0, Path(kFolder, {Allow(kUsersSid, 0x80000)}), P::WritableBy, kFolder,
         std::string("name of ") + kUsersSid},
        {"Users granted generic write on what is made in the folder later", 0,
         Path(kFolder, {Allow(kSystemSid, kFullControl), Allow(kUsersSid, 0x40000000, true)}), P::WritableBy, kFolder,
         std::string("name of ") + kUsersSid},
        {"inherit-only CREATOR OWNER full control is allowed", 0,
         Path(kFolder, {Allow(kSystemSid, kFullControl), Allow(kCreatorOwnerSid, kGenericAll, true)}), P::None, "",
         ""},
        {"CREATOR OWNER on the folder itself is not", 0,
         Path(kFolder, {Allow(kSystemSid, kFullControl), Allow(kCreatorOwnerSid, kModify)}), P::WritableBy, kFolder,
         std::string("name of ") + kCreatorOwnerSid},
        {"Users denied the write rights they are allowed later", 0,
         Path(kFolder, {Deny(kUsersSid, kModify), Allow(kUsersSid, kModify)}), P::None, "", ""},
        {"a deny after the grant takes nothing back", 0,
         Path(kFolder, {Allow(kUsersSid, kModify), Deny(kUsersSid, kModify)}), P::WritableBy, kFolder,
         std::string("name of ") + kUsersSid},
        {"a deny for another group takes nothing back", 0,
         Path(kFolder, {Deny(kEveryone, kModify), Allow(kUsersSid, kModify)}), P::WritableBy, kFolder,
         std::string("name of ") + kUsersSid},
        {"NULL DACL", 3,
         [] {
             // An empty entry list with the null flag set is a NULL DACL, unlike the empty DACL in
             // the next case, which passes.
             PathSecurity p = Path(kFolder + "\\RunLog.txt", {});
             p.nullDacl = true;
             return p;
         }(),
         P::NullDacl, kFolder + "\\RunLog.txt", ""},
        {"an empty DACL lets no one in", 3, Path(kFolder + "\\RunLog.txt", {}), P::None, "", ""},
        {"owned by SYSTEM", 4, Path(kFolder + "\\ResetHistory.txt", ProgramFilesAces(), kSystemSid), P::None, "", ""},
        {"owned by TrustedInstaller", 0, Path(kFolder, ProgramFilesAces(), kTrustedInstallerSid), P::None, "", ""},
        {"owned by a user, who may rewrite the DACL", 0, Path(kFolder, ProgramFilesAces(), kUserSid),
         P::ForeignOwner, kFolder, std::string("name of ") + kUserSid},
        {"a missing folder", 0, Missing(kFolder), P::Unreadable, kFolder, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the safe install, so the verdict can only come from the one path
        // it replaces.
        std::vector<PathSecurity> paths = SafeInstall();
        paths[c.index] = c.changed;
        const FolderVerdict verdict = JudgeServiceFolder(paths);
        EXPECT_EQ(verdict.problem, c.problem);
        // Safe() must agree with the problem being None in every case.
        EXPECT_EQ(verdict.Safe(), c.problem == P::None);
        EXPECT_EQ(verdict.path, c.path);
        // who is the offending entry's name, or the owner's name for ForeignOwner. It is empty for
        // a NULL DACL, an unreadable path or no problem at all.
        EXPECT_EQ(verdict.who, c.who);
    }
}

// Files the service has not made yet are judged by the folder; one whose security
// cannot be read stops the install with its error.
TEST(InstallChecks, MissingFilesAreJudgedByTheFolderAndAnUnreadableOneRefuses) {
    std::vector<PathSecurity> paths = SafeInstall();
    // A missing config.inf is judged by the folder, which is still safe here.
    paths[2] = Missing(kFolder + "\\config.inf");
    EXPECT_TRUE(JudgeServiceFolder(paths).Safe());

    // The new entry is inherit-only, so it changes nothing on the folder itself. It matters
    // because the missing config.inf would receive it when made.
    paths[0].aces.push_back(Allow(kUsersSid, kModify, true));
    EXPECT_EQ(JudgeServiceFolder(paths).problem, FolderProblem::WritableBy)
        << "Users would be given config.inf when it is made";

    paths = SafeInstall();
    paths[1].state = PathSecurity::State::Unreadable;
    // The error code of the failed read is carried into the verdict unchanged.
    paths[1].error = 5;
    const FolderVerdict verdict = JudgeServiceFolder(paths);
    EXPECT_EQ(verdict.problem, FolderProblem::Unreadable);
    EXPECT_EQ(verdict.error, 5u);
}

// The refusal names the path and who may change it, and says where Torvik belongs.
TEST(InstallChecks, TheRefusalNamesThePathAndSaysWhereToMoveTorvik) {
    FolderVerdict verdict;
    verdict.problem = FolderProblem::WritableBy;
    verdict.path = "C:\\Users\\bob\\Downloads\\Torvik";
    verdict.who = "BUILTIN\\Users";
    const std::string english = UnsafeFolderLine(verdict, kEnglish);
    EXPECT_NE(english.find(verdict.path), std::string::npos);
    EXPECT_NE(english.find(verdict.who), std::string::npos);
    EXPECT_NE(english.find("move Torvik to a folder only administrators may change, such as one under Program Files"),
              std::string::npos);
    const std::string chinese = UnsafeFolderLine(verdict, kChinese);
    EXPECT_NE(chinese.find(verdict.path), std::string::npos);
    EXPECT_NE(chinese.find("Program Files"), std::string::npos);
    EXPECT_NE(chinese, english);
    for (const std::string& line : {english, chinese}) {
        // The first CR LF sitting at the very end means there is exactly one, ending a single
        // line.
        EXPECT_EQ(line.find("\r\n"), line.size() - 2) << "one line";
    }
    // A default verdict has no problem and gives an empty line rather than a refusal.
    EXPECT_EQ(UnsafeFolderLine(FolderVerdict{}, kEnglish), "");
}

}  // namespace
}  // namespace torvik

namespace torvik {
namespace {

// Every line the service commands print is one line in each language, and the
// Chinese one is not the English one left untranslated.
TEST(ServiceTexts, EveryLineIsOneLineInEachLanguage) {
    using Make = std::string (*)(LanguageIndex);
    // The lambdas capture nothing, so each converts to a plain function pointer for Make, with its
    // fixed arguments built in.
    const struct {
        const char* name;
        Make make;
    } lines[] = {
        {"usage", ServiceUsageText},
        {"needs administrator", [](LanguageIndex l) { return NeedsAdministratorLine("install", l); }},
        {"needs elevation", [](LanguageIndex l) { return NeedsElevationLine("uninstall", l); }},
        {"wine folder", FolderCheckSkippedUnderWineLine},
        {"wine flag", FailureFlagUnknownUnderWineLine},
        {"elsewhere", [](LanguageIndex l) { return InstalledElsewhereLine("D:\\Torvik", l); }},
        {"already", AlreadyInstalledLine},
        {"installed", InstalledLine},
        {"not installed", NotInstalledLine},
        {"uninstalled", UninstalledLine},
        {"manager failed", [](LanguageIndex l) { return ServiceManagerFailedLine(ServiceStep::Create, 1073, l); }},
        {"stopped while starting", [](LanguageIndex l) { return StoppedWhileStartingLine(7, l); }},
        {"still starting", [](LanguageIndex l) { return StillStartingLine(30, l); }},
        {"still stopping", [](LanguageIndex l) { return StillStoppingLine(30, l); }},
        {"not by the manager", NotStartedByServiceManagerLine},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        const std::string english = line.make(kEnglish), chinese = line.make(kChinese);
        // The Chinese text must differ from the English, so a line left untranslated fails.
        EXPECT_NE(english, chinese);
        for (const std::string& text : {english, chinese}) {
            // At least three bytes means some text stands before the closing CR LF, so size() - 2
            // is a real position.
            ASSERT_GE(text.size(), 3u);
            EXPECT_EQ(text.find("\r\n"), text.size() - 2);
            // The first LF being the last byte rules out any line break inside the text, even a
            // bare LF.
            EXPECT_EQ(text.find('\n'), text.size() - 1);
        }
    }
    EXPECT_NE(InstalledElsewhereLine("D:\\Torvik", kChinese).find("D:\\Torvik"), std::string::npos);
    // The error number must appear in the English line in the form "error 1073".
    EXPECT_NE(ServiceManagerFailedLine(ServiceStep::Create, 1073, kEnglish).find("error 1073"), std::string::npos);
    EXPECT_NE(ServiceDescriptionText(kEnglish), ServiceDescriptionText(kChinese));
}

}  // namespace
}  // namespace torvik
