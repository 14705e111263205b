// The texts of the notifications and of their log lines, in English and Chinese
// (GBK), picked by LanguageIndex. Log lines name the hook's host only.
#pragma once

#include <string>

#include "base/Language.h"

namespace torvik {

// The system-menu entry.
const char* TestMenuText(LanguageIndex language);
// The test message itself.
const char* TestMessageText(LanguageIndex language);
// The start message: the previous run's line follows it, where there is one.
const char* StartedText(LanguageIndex language);

std::string NotifyFailedLine(const std::string& host, const std::string& reason, LanguageIndex language);
std::string NotifyRecoveredLine(const std::string& host, LanguageIndex language);
std::string TestSentLine(const std::string& host, LanguageIndex language);
std::string TestFailedLine(const std::string& host, const std::string& reason, LanguageIndex language);
std::string NotifyingLine(const std::string& host, const char* format, LanguageIndex language);
std::string NotifyUrlRefusedLine(LanguageIndex language);
std::string NotifyUrlUserInfoLine(LanguageIndex language);
std::string NotifyFormatUnknownLine(const std::string& name, LanguageIndex language);

}  // namespace torvik
