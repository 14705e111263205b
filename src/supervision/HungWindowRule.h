// The frozen-window rule: the watched window counts as gone once the system has
// reported it hung at every pass for the configured time, measured from the first
// pass that saw it hung. A pass that sees it answer again starts the clock afresh.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/TextTable.h"
#include "supervision/ResetVerdict.h"

namespace torvik {

class HungWindowRule {
public:
    // One pass's verdict: true when the window has been hung for `limitSeconds` or
    // more. A limit of 0 turns the rule off.
    bool Pass(bool hungNow, long long nowMs, int limitSeconds) {
        if (limitSeconds <= 0 || !hungNow) {
            Forget();
            return false;
        }
        if (hungSinceMs_ < 0) hungSinceMs_ = nowMs;
        return nowMs - hungSinceMs_ >= static_cast<long long>(limitSeconds) * 1000;
    }
    // A pass over the titles read for `appName` (none when the program is missing or
    // not watched): a reset once every window of the title has been hung too long.
    std::optional<ResetVerdict> Judge(const std::string& appName, const std::vector<std::string>& titles,
                                      const std::vector<bool>& hung, long long nowMs, int limitSeconds,
                                      const std::string& recordTitle, LanguageIndex language);
    // The window is gone, or not watched: nothing is hung.
    void Forget() { hungSinceMs_ = -1; }
    double HungSeconds(long long nowMs) const { return hungSinceMs_ < 0 ? 0 : (nowMs - hungSinceMs_) / 1000.0; }

private:
    long long hungSinceMs_ = -1;
};

}  // namespace torvik
