#include "supervision/MinerPresets.h"

#include <cctype>

namespace torvik {
namespace {

constexpr MinerTransport kHttp = MinerTransport::Http;
constexpr MinerTransport kRaw = MinerTransport::RawTcp;

// Where a miner's figures stand, from its documented API answers. Two paths joined by
// '|' cover a miner whose answer changed between releases (the newer one first).
// lolMiner's older answers name their unit in Session.Performance_Unit where they name
// one; without a unit its rates are not read (a guess of H/s could be a millionfold off).
const MinerPreset kPresets[] = {
    // name, transport, port, request,
    //   total, per GPU, accepted shares, uptime, start, own restarts, algorithm, unit path, unit
    {"trex", kHttp, 4067, "/summary",
     "hashrate", "gpus[*].hashrate", "accepted_count", "uptime", "", "", "algorithm", "", 1},
    {"xmrig", kHttp, 0, "/2/summary",
     "hashrate.total[0]", "", "results.shares_good", "uptime", "", "", "algo", "", 1},
    {"lolminer", kHttp, 0, "/summary",
     "Algorithms[0].Total_Performance | Session.Performance_Summary",
     "Algorithms[0].Worker_Performance[*] | GPUs[*].Performance",
     "Algorithms[0].Total_Accepted | Session.Accepted", "Session.Uptime", "", "",
     "Algorithms[0].Algorithm | Mining.Algorithm", "Algorithms[0].Performance_Unit | Session.Performance_Unit", 0},
    {"nbminer", kHttp, 0, "/api/v1/status",
     "miner.total_hashrate_raw", "miner.devices[*].hashrate_raw", "stratum.accepted_shares", "", "start_time",
     "reboot_times", "stratum.algorithm", "", 1},
    {"gminer", kHttp, 0, "/stat",
     "devices[*].speed", "devices[*].speed", "total_accepted_shares | devices[*].accepted_shares", "uptime", "", "",
     "algorithm", "speed_unit", 1},
    {"teamredminer", kRaw, 4028, "{\"command\":\"summary+devs\"}",
     "summary.SUMMARY[0].KHS 30s", "devs.DEVS[*].KHS 30s", "summary.SUMMARY[0].Accepted", "summary.SUMMARY[0].Elapsed",
     "", "", "", "", 1000},
    {"srbminer", kHttp, 21550, "/",
     "algorithms[0].hashrate.now | algorithms[0].hashrate.gpu.total", "algorithms[0].hashrate.gpu.gpu*", "algorithms[0].shares.accepted", "mining_time", "",
     "", "algorithms[0].name", "", 1},
    {"bzminer", kHttp, 4014, "/status",
     "devices[*].hashrate[0]", "devices[*].hashrate[0]", "devices[*].valid_solutions[0] | pools[0].valid_solutions",
     "uptime_s", "", "", "pools[0].algorithm", "", 1},
};

// Names compare without case and without '-': "T-Rex", "SRBMiner" and "srbminer-multi" all match.
std::string Folded(const char* text, std::size_t length) {
    std::string folded;
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] != '-') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return folded;
}

}  // namespace

const MinerPreset* MinerPresets(std::size_t& count) {
    count = sizeof kPresets / sizeof kPresets[0];
    return kPresets;
}

const MinerPreset* FindMinerPreset(const char* name, std::size_t length) {
    std::string wanted = Folded(name, length);
    if (wanted == "srbminermulti") wanted = "srbminer";
    for (const MinerPreset& preset : kPresets)
        if (wanted == preset.name) return &preset;
    return nullptr;
}

}  // namespace torvik
