/*
 * Builds the service's and agents' log lines, choosing Chinese or English by IsChinese on the
 * language index. Only the connect, refusal and board lines take inputs besides the language.
 */
#include "supervision/AgentTexts.h"

namespace torvik {

std::string AgentConnectedLine(const std::string& user, unsigned session, LanguageIndex language) {
    // The session number is turned into text once, for both languages.
    const std::string n = std::to_string(session);
    // The user text is inserted exactly as given.
    return IsChinese(language) ? "代理已连接：" + user + "，会话 " + n : "Agent connected: " + user + ", session " + n;
}

std::string AgentClosedLine(LanguageIndex language) { return IsChinese(language) ? "代理已关闭" : "Agent closed"; }

std::string NoLogonLine(LanguageIndex language) {
    return IsChinese(language) ? "无人登录：程序规则等待用户登录。"
                               : "No one is logged on: the program rule waits for a logon.";
}

std::string MinerRestartSkippedLine(LanguageIndex language) {
    return IsChinese(language) ? "无人登录：跳过矿机重启命令。"
                               : "No one is logged on: the miner's restart command is skipped.";
}

std::string RefusedActLine(const std::string& user, LanguageIndex language) {
    return IsChinese(language) ? "已拒绝 " + user + "：需要管理员。"
                               : "Refused for " + user + ": needs an administrator.";
}

std::string BoardFedByLine(bool service, LanguageIndex language) {
    // True picks the service's wording and false the window's, in either language.
    if (IsChinese(language)) return service ? "看门狗由：服务喂狗" : "看门狗由：窗口喂狗";
    return service ? "Board fed by: the service" : "Board fed by: the window";
}

std::string HandedOverLine(LanguageIndex language) {
    return IsChinese(language) ? "看门狗已交给服务。" : "The board is handed over to the service.";
}

}  // namespace torvik
