// The miner rule as the supervisor runs it: the keys read once into the API and its
// minimums, a look at the API handed to the probe every 10 s, and each answer (or
// its absence) read and judged by the rule. What the judgement asks for (a restart
// of the miner, a reset) the supervisor carries out.
#pragma once

#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/MinerApiClient.h"
#include "storage/Settings.h"
#include "supervision/MinerProbe.h"
#include "supervision/MinerRule.h"

namespace torvik {

class MinerWatch {
public:
    // How often the API is looked at.
    static constexpr int kLookEverySeconds = 10;

    MinerWatch(MinerApiClient& client, Clock& clock) : probe_(client, clock), clock_(clock) {}

    // Reads the miner keys; the rule is on when MinerApi is set and they can be used.
    // The line that says why they cannot, or empty.
    std::string Configure(const Settings& settings);
    bool On() const { return on_; }

    // The one-second step: every kLookEverySeconds a look is handed over. A look still
    // out by then counts as no answer, and no second one starts beside it.
    std::optional<MinerJudgement> EverySecond();
    // A tick: the look's answer, once it came (or was given up on), judged.
    std::optional<MinerJudgement> TakeAnswer();
    // The restart command of a RestartMiner judgement ran.
    void RestartRan() { rule_.RestartRan(clock_.MonotonicMs(), settings_); }

    bool Busy() const { return probe_.InFlight(); }
    const MinerRule& rule() const { return rule_; }
    const MinerRuleSettings& settings() const { return settings_; }
    const std::string& restartCommand() const { return settings_.restartCommand; }
    // An access token goes with each look (the token itself is never shown).
    bool TokenSet() const { return !setup_.api.token.empty(); }

private:
    MinerJudgement Judge(const MinerApiClient::Answer& answer);

    MinerProbe probe_;
    Clock& clock_;
    MinerRule rule_;
    MinerSetup setup_;
    MinerRuleSettings settings_;
    bool on_ = false;
    int secondsToLook_ = 0;  // the first look comes at the first step
};

}  // namespace torvik
