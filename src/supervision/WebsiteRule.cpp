#include "supervision/WebsiteRule.h"

namespace torvik {

WebsiteRule::Step WebsiteRule::Judge(bool reachable, const std::string& host) {
    Step step;
    if (reachable) {
        step.save = failures_ != 0;
        failures_ = 0;
        return step;
    }
    ++failures_;  // 255 wraps to 0
    step.save = true;  // the count is on the disk before the board resets the PC
    if (failures_ <= 1 || failures_ >= 5) {  // no reset asked for: the rule says it itself
        step.line = kWebsiteFailedLine;
        return step;
    }
    // The count goes into the record too: the move that saved config.inf may be undone
    // by the reset, and the next start takes the count back from the record.
    step.reset = ResetVerdict{ResetCause::Website, kWebsiteFailedLine, WebsiteRecordDetail(host, failures_)};
    return step;
}

bool WebsiteRule::Recover(const LastRun& previousRun, const ResetRecord* last) {
    if (previousRun.ending != LastRunEnding::ResetRequested || previousRun.reason != ResetCause::Website) return false;
    int failures = 0;
    if (!last || last->cause != "website" || !ParseWebsiteRecordDetail(last->detail, failures)) return false;
    if (failures <= failures_) return false;
    failures_ = static_cast<std::uint8_t>(failures);
    return true;
}

}  // namespace torvik
