/*
 * Builds the notification texts and their log lines: each function returns the Chinese wording
 * when IsChinese(language) holds and the English wording otherwise, splicing in the host and,
 * where given, a reason or format name.
 */
#include "notify/NotifyTexts.h"

namespace torvik {

// Returns a string literal, so the pointer stays valid for the whole run.
const char* TestMenuText(LanguageIndex language) { return IsChinese(language) ? "发送测试消息" : "Send a test message"; }

const char* TestMessageText(LanguageIndex language) {
    return IsChinese(language) ? "Torvik 测试消息：通知可以送达。" : "Torvik test message: notifications get through.";
}

const char* StartedText(LanguageIndex language) { return IsChinese(language) ? "Torvik 已启动。" : "Torvik started."; }

// The reason goes at the end as given, after the host and a colon.
std::string NotifyFailedLine(const std::string& host, const std::string& reason, LanguageIndex language) {
    return IsChinese(language) ? "发往 " + host + " 的通知失败：" + reason
                               : "Notification to " + host + " failed: " + reason;
}

std::string NotifyRecoveredLine(const std::string& host, LanguageIndex language) {
    return IsChinese(language) ? "发往 " + host + " 的通知已恢复送达。"
                               : "Notification to " + host + " delivered again.";
}

// A test that gets through names only the host.
std::string TestSentLine(const std::string& host, LanguageIndex language) {
    return IsChinese(language) ? "测试消息已送达 " + host + "。" : "Test message delivered to " + host + ".";
}

std::string TestFailedLine(const std::string& host, const std::string& reason, LanguageIndex language) {
    return IsChinese(language) ? "发往 " + host + " 的测试消息失败：" + reason
                               : "Test message to " + host + " failed: " + reason;
}

// Starting from a std::string makes each + join strings, so the C-string `format` can be appended;
// the format name goes in brackets after the host.
std::string NotifyingLine(const std::string& host, const char* format, LanguageIndex language) {
    return IsChinese(language) ? std::string("通知发往 ") + host + " (" + format + ")。"
                               : std::string("Notifications go to ") + host + " (" + format + ").";
}

// This refusal and the user-info refusal end with '!' and say no notifications are sent.
std::string NotifyUrlRefusedLine(LanguageIndex language) {
    return IsChinese(language) ? "NotifyUrl 不是 http:// 或 https:// 地址，不发送通知!"
                               : "NotifyUrl is not an http:// or https:// address: no notifications are sent!";
}

std::string NotifyUrlUserInfoLine(LanguageIndex language) {
    return IsChinese(language) ? "NotifyUrl 含有用户名或密码，不发送通知!"
                               : "NotifyUrl holds a user name or password: no notifications are sent!";
}

// Echoes the unknown name back so the owner sees what was written.
std::string NotifyFormatUnknownLine(const std::string& name, LanguageIndex language) {
    return IsChinese(language) ? "NotifyFormat=" + name + " 未知，按地址的主机选择格式。"
                               : "NotifyFormat=" + name + " is not known; the format follows the host.";
}

}  // namespace torvik
