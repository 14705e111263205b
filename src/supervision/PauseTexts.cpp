/*
 * Builds the maintenance pause's three log lines, each in Chinese or English as
 * IsChinese(language) decides.
 */
#include "supervision/PauseTexts.h"

namespace torvik {

// until is placed as given, and minutes is written as a whole number.
std::string PausedLine(const std::string& until, int minutes, LanguageIndex language) {
    const std::string n = std::to_string(minutes);
    return IsChinese(language) ? "暂停监控至 " + until + " (" + n + " 分钟)。"
                               : "Supervision paused until " + until + " (" + n + " minutes).";
}

std::string ResumedLine(LanguageIndex language) { return IsChinese(language) ? "恢复监控。" : "Supervision resumed."; }

std::string PauseEndedLine(LanguageIndex language) {
    return IsChinese(language) ? "恢复监控(暂停结束)。" : "Supervision resumed (the pause ended).";
}

}  // namespace torvik
