/*
 * Holds the agent window's own texts in one flat table, two strings per AgentText entry, and picks
 * one string by entry and language.
 */
#include "app/AgentTexts.h"

namespace torvik {
namespace {

// Entry k: English at 2k, Chinese at 2k + 1.
const char* const kAgentTexts[] = {
    "The service does not answer.", "服务没有应答。",
    "Close Torvik", "关闭 Torvik",
    "Close this window? The service goes on feeding the board and watching the PC; the program window "
    "rules wait until a window is open again.",
    "关闭此窗口吗？服务会继续喂狗并监视这台电脑；程序窗口规则将等到再次打开窗口时才继续。",
};
// Fails the build unless the table holds exactly two strings for each AgentText entry before
// Count.
static_assert(sizeof(kAgentTexts) / sizeof(kAgentTexts[0]) == 2 * static_cast<int>(AgentText::Count),
              "every entry needs both languages");

}  // namespace

const char* TextOf(AgentText entry, LanguageIndex language) {
    return kAgentTexts[2 * static_cast<int>(entry) + (IsChinese(language) ? 1 : 0)];
}

}  // namespace torvik
