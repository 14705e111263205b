// The watched program: it counts as running while a visible top-level window, or a
// hidden one the system reports hung (hidden behind its ghost), has exactly the title.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "supervision/ResetVerdict.h"

namespace torvik {

class ProgramWindowRule {
public:
    // A pass's verdict on the titles read for `appName`: a reset when no window has
    // that title. `recordTitle` is what the controls show now, for the record.
    std::optional<ResetVerdict> Judge(const std::string& appName, const std::vector<std::string>& titles,
                                      const std::string& recordTitle) const;
};

// "<title>" is not running! (the Test button's line too).
std::string NotRunningLine(const std::string& appName);
constexpr const char* kRunningLine = "Running!";

}  // namespace torvik
