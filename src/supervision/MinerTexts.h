// The miner rule's log lines, in English and Chinese (GBK), picked by LanguageIndex.
#pragma once

#include <string>

#include "base/Language.h"
#include "supervision/MinerSettings.h"

namespace torvik {

// The largest of H/s, kH/s, MH/s, GH/s, TH/s that keeps `hs` at 1 or more.
void PickRateUnit(double hs, std::string& unit, double& unitFactor);
// A rate in H/s written in `unit` ("12.3 MH/s"); an empty unit picks one.
std::string FormatHashrate(double hs, const std::string& unit, double unitFactor);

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
// "Miner restarted: <command>"
std::string MinerRestartedLine(const std::string& command, LanguageIndex language);
// The restart command could not be started.
std::string MinerRestartFailedLine(const std::string& command, LanguageIndex language);
// Why the miner keys leave the rule off.
std::string MinerKeyErrorLine(MinerKeyError error, LanguageIndex language);

}  // namespace torvik
