/*
 * Judges the watched program from its window titles and builds the line that says it is not
 * running.
 */
#include "supervision/ProgramWindowRule.h"

#include "base/GbkText.h"
#include "supervision/WindowTitles.h"

namespace torvik {

std::optional<ResetVerdict> ProgramWindowRule::Judge(const std::string& appName, const std::vector<std::string>& titles,
                                                     const std::string& recordTitle) const {
    // Any title that matches appName means the program runs, and no verdict is made.
    if (ProgramIsAmong(appName, titles)) return std::nullopt;
    return ResetVerdict{ResetCause::Program, NotRunningLine(appName), recordTitle};
}

std::string NotRunningLine(const std::string& appName) {
    // The name is cut to kNotRunningNameLimit by CutAtCharBoundary before it is quoted.
    return "\"" + CutAtCharBoundary(appName, kNotRunningNameLimit) + "\" is not running!";
}

}  // namespace torvik
