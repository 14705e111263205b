// Every line /service install, /service uninstall and /service run print, in
// English and Chinese (GBK), picked by the language config.inf names. Lines end in CR LF.
#pragma once

#include <string>

#include "app/InstallChecks.h"
#include "base/Language.h"

namespace torvik {

// What the service manager was asked when it failed.
enum class ServiceStep { Open, Query, Create, Configure, Start, Stop, Delete };

std::string ServiceUsageText(LanguageIndex language);
// `verb` is "install" or "uninstall".
std::string NeedsAdministratorLine(const std::string& verb, LanguageIndex language);
std::string NeedsElevationLine(const std::string& verb, LanguageIndex language);
std::string FolderCheckSkippedUnderWineLine(LanguageIndex language);
std::string FailureFlagUnknownUnderWineLine(LanguageIndex language);
// Names the path and what is wrong with it, and where to move Torvik.
std::string UnsafeFolderLine(const FolderVerdict& verdict, LanguageIndex language);
// `folder` (GBK) is where the installed service's exe lies.
std::string InstalledElsewhereLine(const std::string& folder, LanguageIndex language);
std::string AlreadyInstalledLine(LanguageIndex language);
std::string InstalledLine(LanguageIndex language);
std::string NotInstalledLine(LanguageIndex language);
std::string UninstalledLine(LanguageIndex language);
std::string ServiceManagerFailedLine(ServiceStep step, unsigned long error, LanguageIndex language);
// The service stopped while it was being started; `exitCode` as the service manager gives it.
std::string StoppedWhileStartingLine(unsigned long exitCode, LanguageIndex language);
std::string StillStartingLine(unsigned seconds, LanguageIndex language);
std::string StillStoppingLine(unsigned seconds, LanguageIndex language);
std::string NotStartedByServiceManagerLine(LanguageIndex language);
// The description the service manager shows beside the service.
std::string ServiceDescriptionText(LanguageIndex language);

}  // namespace torvik
