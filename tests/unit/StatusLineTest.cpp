// The status line composed from the facts of the moment: which state's text shows,
// and the warnings after it.
#include <gtest/gtest.h>

#include "app/StatusLine.h"

namespace torvik::testing {
namespace {

// Search texts for a linked and an unlinked board; Facts picks one by the linked flag.
constexpr const char* kLinked = "WatchDog linked! Ver:3.0384";
constexpr const char* kLinkError = "WatchDog error!";

// Builds English facts with the pause ending at 10:35:07, so a paused line shows only the hours
// and minutes.
StatusFacts Facts(bool linked, bool paused, bool limit, bool runLog, bool history) {
    StatusFacts f;
    f.linked = linked;
    f.searchText = linked ? kLinked : kLinkError;
    f.paused = paused;
    f.pauseEnds = LocalTime{2018, 3, 26, 10, 35, 7};
    f.limitReached = limit;
    f.runLogUnwritable = runLog;
    f.historyUnwritable = history;
    f.language = kEnglish;
    return f;
}

// Checks all 32 combinations. Without a link, the search text shows whatever else holds. When
// linked, the reset limit wins over a pause, and the pause shows its end time. Each warning is
// appended after two spaces, the run-log one before the history one.
TEST(StatusLine, LinkPauseAndLimitChooseTheTextAndEachWarningFollowsIt) {
    const struct {
        bool linked, paused, limit;
        const char* text;
    } states[] = {
        {false, false, false, kLinkError},
        {false, true, false, kLinkError},
        {false, false, true, kLinkError},
        {false, true, true, kLinkError},
        {true, false, false, kLinked},
        {true, true, false, "Paused until 10:35"},
        {true, false, true, "Reset limit reached"},
        {true, true, true, "Reset limit reached"},
    };
    const struct {
        bool runLog, history;
        const char* after;
    } warnings[] = {
        {false, false, ""},
        {true, false, "  RunLog.txt cannot be written!"},
        {false, true, "  ResetHistory.txt cannot be written: the reset limit cannot count across restarts!"},
        {true, true,
         "  RunLog.txt cannot be written!"
         "  ResetHistory.txt cannot be written: the reset limit cannot count across restarts!"},
    };
    for (const auto& s : states) {
        for (const auto& w : warnings) {
            SCOPED_TRACE(::testing::Message() << "linked " << s.linked << ", paused " << s.paused << ", limit "
                                              << s.limit << ", run log " << w.runLog << ", history " << w.history);
            EXPECT_EQ(ComposeStatusLine(Facts(s.linked, s.paused, s.limit, w.runLog, w.history)),
                      std::string(s.text) + w.after);
        }
    }
}

// With an empty search text, a warning starts the line without its two leading spaces. In Chinese,
// the pause text and both warnings have their own wording, and the linked case shows the search
// text unchanged.
TEST(StatusLine, AWarningBeforeTheFirstSearchEndsStandsAloneAndChineseUsesItsOwnTexts) {
    StatusFacts before = Facts(false, false, false, true, false);
    before.searchText.clear();
    EXPECT_EQ(ComposeStatusLine(before), "RunLog.txt cannot be written!");

    StatusFacts chinese = Facts(true, true, false, true, true);
    chinese.searchText = "看门狗连接正常! Ver:3.0384";
    chinese.language = kChinese;
    EXPECT_EQ(ComposeStatusLine(chinese),
              "暂停监控至 10:35  无法写入 RunLog.txt!  无法写入 ResetHistory.txt：重启次数上限无法跨重启计数!");
    chinese.paused = false;
    EXPECT_EQ(ComposeStatusLine(chinese),
              "看门狗连接正常! Ver:3.0384  无法写入 RunLog.txt!  无法写入 ResetHistory.txt：重启次数上限无法跨重启计数!");
}

}  // namespace
}  // namespace torvik::testing
