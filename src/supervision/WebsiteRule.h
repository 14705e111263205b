// The website rule: the site's failures in a row are counted, and the count is
// saved with the settings (net_notlink_times) before anything else happens, so that
// it outlives the reset it may cause. The 2nd to the 4th failure in a row reset the
// PC; the 1st, and the 5th on, only say so: a site that stays down stops resetting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "storage/LastRun.h"
#include "supervision/ResetHistory.h"
#include "supervision/ResetVerdict.h"

namespace torvik {

constexpr const char* kWebsiteFailedLine = "Internet checked error!";

class WebsiteRule {
public:
    // What one probe's answer comes to, in this order: save the count, say the
    // line (no reset asked for), or ask for the reset.
    struct Step {
        bool save = false;
        std::string line;
        std::optional<ResetVerdict> reset;
    };

    // `failures` is the settings' count.
    explicit WebsiteRule(std::uint8_t& failures) : failures_(failures) {}

    // A pass's answer for `host`.
    Step Judge(bool reachable, const std::string& host);
    // The Test button reached the site: the count starts again.
    void Cleared() { failures_ = 0; }
    // At start-up: the previous run ended with the website's reset and its record holds
    // a higher count than the settings (the reset undid the move that saved them).
    // True when the count was taken back and must be saved.
    bool Recover(const LastRun& previousRun, const ResetRecord* lastRecord);

private:
    std::uint8_t& failures_;
};

}  // namespace torvik
