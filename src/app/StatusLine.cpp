/*
 * Builds the status line in two steps: LinkPart picks one base text from the link facts, then each
 * warning that applies is appended in the table's order.
 */
#include "app/StatusLine.h"

#include "app/PromptTexts.h"
#include "app/ScriptTexts.h"
#include "base/CalendarTime.h"
#include "supervision/WatchTexts.h"

namespace torvik {
namespace {

std::string LinkPart(const StatusFacts& facts) {
    if (!facts.linked) return facts.searchText;
    // The limit is tested before the pause, so a reached limit hides a pause that is on.
    if (facts.limitReached) return LimitStatusText(facts.language);
    if (facts.paused) return PausedStatusText(FormatHourMinute(facts.pauseEnds), facts.language);
    return facts.searchText;
}

}  // namespace

std::string ComposeStatusLine(const StatusFacts& facts) {
    std::string line = LinkPart(facts);
    const struct {
        bool applies;
        const char* text;
    } warnings[] = {
        {facts.runLogUnwritable, TextOf(PromptText::RunLogNotWritable, facts.language)},
        {facts.historyUnwritable, HistoryNotWritableLine(facts.language)},
    };
    for (const auto& w : warnings) {
        if (!w.applies) continue;
        // The blanks go only between texts: with an empty search text and one warning, the line is
        // just that warning.
        if (!line.empty()) line += "  ";
        line += w.text;
    }
    return line;
}

}  // namespace torvik
