/*
 * Builds the log and status lines of the frozen-window, watched-file, reset-limit, reset-history,
 * session-end and link rules, in English or Chinese as IsChinese decides for the LanguageIndex.
 * The functions with a variable part put the caller's title, path, count or time into the
 * sentence. Those without one return a string literal.
 */
#include "supervision/WatchTexts.h"

#include <cstdio>

namespace torvik {

std::string NotRespondingLine(const std::string& title, LanguageIndex language) {
    return title + (IsChinese(language) ? " 没有响应!" : " is not responding!");
}

// For example, the path C:\x.log with 300 seconds gives "C:\x.log has not changed for 300
// seconds!".
std::string FileStaleLine(const std::string& path, int seconds, LanguageIndex language) {
    const std::string n = std::to_string(seconds);
    return IsChinese(language) ? path + " 已经 " + n + " 秒没有变化!" : path + " has not changed for " + n + " seconds!";
}

std::string FileCannotBeReadLine(const std::string& path, LanguageIndex language) {
    return path + (IsChinese(language) ? " 无法读取!" : " cannot be read!");
}

// The Chinese sentence names the hours before the resets and the English one the resets before the
// hours, so each snprintf passes its arguments in its own order.
std::string LimitReachedLine(int resets, int hours, const std::string& until, LanguageIndex language) {
    char line[256];
    // snprintf stops at the 256-byte buffer and always ends the text, so an overlong line is cut
    // short rather than overrun.
    if (IsChinese(language))
        std::snprintf(line, sizeof line,
                      "已达到重启次数上限：%d 小时内已重启 %d 次。Torvik 继续喂狗，%s 之前不会重启这台电脑。", hours,
                      resets, until.c_str());
    else
        std::snprintf(line, sizeof line,
                      "Reset limit reached: %d resets in %d hours. Torvik keeps feeding the board and will not reset "
                      "this PC before %s.",
                      resets, hours, until.c_str());
    return line;
}

std::string LimitLiftedLine(LanguageIndex language) {
    return IsChinese(language) ? "重启次数已低于上限，可以再次重启这台电脑。"
                               : "Reset limit no longer reached: the rules may reset this PC again.";
}

// A string literal is returned, so the pointer stays valid for the program's whole run.
const char* HistoryNotWritableLine(LanguageIndex language) {
    return IsChinese(language) ? "无法写入 ResetHistory.txt：重启次数上限无法跨重启计数!"
                               : "ResetHistory.txt cannot be written: the reset limit cannot count across restarts!";
}

std::string HistoryAheadLine(int count, LanguageIndex language) {
    const std::string n = std::to_string(count);
    return IsChinese(language) ? "ResetHistory.txt 中有 " + n + " 次重启的时间晚于现在(时钟被调回?)，不计入重启次数上限。"
                               : "ResetHistory.txt holds " + n +
                                   " resets dated ahead of the clock (was it set back?); they are not counted.";
}

const char* SessionDidNotEndLine(LanguageIndex language) {
    return IsChinese(language) ? "会话没有结束，继续监控。" : "The session did not end; supervision goes on.";
}

const char* LimitStatusText(LanguageIndex language) {
    return IsChinese(language) ? "已达到重启次数上限" : "Reset limit reached";
}

// The `where` text goes in parentheses, e.g. "WatchDog link lost! (COM4)".
std::string LinkLostLine(const std::string& where, LanguageIndex language) {
    return (IsChinese(language) ? "看门狗连接断开! (" : "WatchDog link lost! (") + where + ")";
}

std::string LinkedAgainLine(const std::string& where, LanguageIndex language) {
    return (IsChinese(language) ? "看门狗重新连接 (" : "WatchDog linked again (") + where + ")";
}

}  // namespace torvik
