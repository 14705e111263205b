/*
 * Turns a pass's adapter count into reset verdicts: none when it equals the start-up count,
 * otherwise one, plus a second with its own line when monitored.
 */
#include "supervision/AdapterRule.h"

#include <string>

namespace torvik {

std::vector<ResetVerdict> AdapterRule::Judge(int adapters, int atStart, bool monitored) const {
    if (adapters == atStart) return {};
    const std::string counts =
        std::to_string(adapters) + " display adapters, " + std::to_string(atStart) + " at start";
    std::vector<ResetVerdict> verdicts{{ResetCause::Adapters, "", counts}};
    if (monitored) verdicts.push_back({ResetCause::AdaptersMonitored, "VideoCards Nquantity error!", counts});
    return verdicts;
}

}  // namespace torvik
