/*
 * Turns one pass over the watched program's windows into a frozen-window reset: ProgramIsHung
 * gives this pass's answer, and Pass times it against the limit.
 */
#include "supervision/HungWindowRule.h"

#include "base/GbkText.h"
#include "supervision/WatchTexts.h"
#include "supervision/WindowTitles.h"

namespace torvik {

std::optional<ResetVerdict> HungWindowRule::Judge(const std::string& appName, const std::vector<std::string>& titles,
                                                  const std::vector<bool>& hung, long long nowMs, int limitSeconds,
                                                  const std::string& recordTitle, LanguageIndex language) {
    if (!Pass(ProgramIsHung(appName, titles, hung), nowMs, limitSeconds)) return std::nullopt;
    // Only the name in the reason line is cut, at a character boundary; recordTitle goes into the
    // verdict whole.
    return ResetVerdict{ResetCause::Hung, NotRespondingLine(CutAtCharBoundary(appName, kNotRunningNameLimit), language),
                        recordTitle};
}

}  // namespace torvik
