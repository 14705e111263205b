// The miner rule's log lines, in English and Chinese (GBK), picked by LanguageIndex.
#pragma once

#include <string>

#include "base/Language.h"
#include "supervision/MinerSettings.h"

namespace torvik {

// The largest unit of the kind (H/s, kH/s, MH/s, GH/s, TH/s; Sol/s, kSol/s, MSol/s; G/s)
// that keeps `rate` at 1 or more.
void PickRateUnit(double rate, RateKind kind, std::string& unit, double& unitFactor);
// A rate written in `unit` ("12.3 MH/s"); an empty unit picks one of the kind.
std::string FormatHashrate(double rate, const std::string& unit, double unitFactor, RateKind kind = RateKind::Hash);

// "Hashrate 12.3 MH/s below 90 MH/s for 10 minutes!"; `threshold` is what the rate
// fell below, as FormatHashrate wrote it.
std::string HashrateLowLine(const std::string& rate, const std::string& threshold, int minutes, LanguageIndex language);
// "GPU 3: 1.9 MH/s below 20 MH/s for 10 minutes!"
std::string GpuLowLine(int gpu, const std::string& rate, const std::string& threshold, int minutes,
                       LanguageIndex language);
// "No share accepted for 30 minutes!"
std::string NoSharesLine(int minutes, LanguageIndex language);
// The API answered before and has stopped: "The miner's API at 127.0.0.1:4067 does not answer!"
std::string ApiSilentLine(const std::string& address, LanguageIndex language);
// The API has never answered since Torvik started; said once.
std::string ApiNeverAnsweredLine(const std::string& address, LanguageIndex language);
// The answer could not be read at all (no JSON, too long, too deep); said once a spell.
std::string ApiUnreadableLine(const std::string& address, LanguageIndex language);
// Before the first figures, an answer without them: what to mend, said once a spell.
// "http://127.0.0.1:4067 refuses to answer (401): give Torvik the API's access token
// (MinerApiToken=) or turn the token off"; for T-Rex, how to run it instead.
std::string ApiRefusedLine(const std::string& url, int status, bool trex, LanguageIndex language);
// "http://127.0.0.1:4067 has no /summary: check MinerApi="
std::string ApiNoPathLine(const std::string& url, const std::string& path, LanguageIndex language);
// Any other answer without figures (another status, a body without the figures).
std::string ApiNoFiguresLine(const std::string& url, int status, LanguageIndex language);
// Rates in a unit of another kind than the minimum's (Sol/s against MH/s); said once.
std::string RatesNotComparableLine(RateKind kind, const char* key, const std::string& minimumUnit,
                                   LanguageIndex language);
// Rates whose unit the answer does not give; said once.
std::string RatesWithoutUnitLine(const std::string& address, LanguageIndex language);
// "Miner restarted: <command>"
std::string MinerRestartedLine(const std::string& command, LanguageIndex language);
// The restart command could not be started.
std::string MinerRestartFailedLine(const std::string& command, LanguageIndex language);
// Why the miner keys leave the rule off.
std::string MinerKeyErrorLine(MinerKeyError error, LanguageIndex language);

}  // namespace torvik
