/*
 * Keeps the prompt texts as one flat array of English/Chinese pairs, picked by PromptText and the
 * low bit of LanguageIndex; the two formatters fill the single placeholder a text holds, by
 * snprintf for the timeout number and by string replacement for the path.
 */
#include "app/PromptTexts.h"

#include <cstdio>

namespace torvik {
namespace {

// Entry k: English at 2k, Chinese at 2k + 1.
const char* const kPromptTexts[] = {
    "Close Torvik", "关闭 Torvik",
    "A watchdog board is linked. Once Torvik is closed nothing feeds it, and the board will reset this PC "
    "%d seconds later.\r\n\r\nClose Torvik?",
    "看门狗已连接。关闭 Torvik 后将不再喂狗，看门狗会在 %d 秒后重启这台电脑。\r\n\r\n确定关闭 Torvik 吗？",
    "Start with Windows", "开机自动运行",
    "Start with Windows points to %s; choose the entry to point it here.",
    "开机自动运行指向 %s；选择此菜单项可改为指向本程序。",
    "The watched title is longer than 127 bytes; its first 127 are watched.",
    "监视的窗口标题超过 127 字节，只监视其前 127 字节。",
    "RunLog.txt cannot be written!", "无法写入 RunLog.txt!",
};
static_assert(sizeof(kPromptTexts) / sizeof(kPromptTexts[0]) == 2 * static_cast<int>(PromptText::Count),
              "every entry needs both languages");

}  // namespace

const char* TextOf(PromptText entry, LanguageIndex language) {
    // Only the low bit of the language counts: an even index gives English and an odd one Chinese;
    // for example StartWithWindows (entry 2) in Chinese reads array slot 2 * 2 + 1 = 5.
    return kPromptTexts[2 * static_cast<int>(entry) + (language & 1)];
}

std::string CloseQuestion(LanguageIndex language, int timeoutSeconds) {
    char text[512];
    // A text longer than 511 bytes is cut off by snprintf and still ends in a terminator.
    std::snprintf(text, sizeof text, TextOf(PromptText::CloseQuestion, language), timeoutSeconds);
    return text;
}

std::string StartupShortcutElsewhereLine(LanguageIndex language, const std::string& target) {
    // Put together rather than formatted: a path has no length limit worth a buffer.
    std::string line = TextOf(PromptText::StartupShortcutElsewhere, language);
    // Swaps the two placeholder characters for the whole path, leaving the text around it as it
    // is.
    return line.replace(line.find("%s"), 2, target);
}

}  // namespace torvik
