/*
 * Builds the scripts' log lines, the refusal and pause status texts and the pause menu entries.
 * Each function picks the Chinese or English text with IsChinese(language). The reset line is a
 * fixed prefix with the caller's reason appended unchanged.
 */
#include "app/ScriptTexts.h"

#include "storage/LastRun.h"

namespace torvik {

std::string ResetRequestedLine(const std::string& reason, LanguageIndex language) {
    // The reason is appended as given: an empty reason leaves only the prefix.
    return (IsChinese(language) ? kResetRequestedChinese : kResetRequestedEnglish) + reason;
}

std::string ScriptRefusedLine(const std::string& user, LanguageIndex language) {
    // Unlike the reply CMonitorDlg::OnScriptCommand sends the client, this log text always names
    // the window's rule, whatever the feeder role.
    return IsChinese(language) ? "拒绝了 " + user + " 的脚本命令：只有运行 Torvik 的用户和系统可以控制它。"
                               : "Script command from " + user + " refused: only the user Torvik runs as, or the system, may drive it.";
}

std::string HeldByAnotherUserText(LanguageIndex language) {
    return IsChinese(language) ? "另一个用户(或以管理员身份)启动的 Torvik 已在此文件夹中运行，本次启动结束。"
                               : "A Torvik started by another user (or run as administrator) is already running from "
                               "this folder, so this one ends.";
}

std::string PausedStatusText(const std::string& until, LanguageIndex language) {
    return (IsChinese(language) ? "暂停监控至 " : "Paused until ") + until;
}

std::string PauseMenuText(LanguageIndex language) {
    return IsChinese(language) ? "暂停监控30分钟" : "Pause supervision for 30 minutes";
}

std::string ResumeMenuText(LanguageIndex language) { return IsChinese(language) ? "恢复监控" : "Resume supervision"; }

}  // namespace torvik
