// The miners whose API Torvik knows: one row each, with its default port, its request
// and where its figures stand in the answer (paths in the JsonPath syntax).
#pragma once

#include <cstddef>

#include "supervision/MinerSettings.h"

namespace torvik {

struct MinerPreset {
    const char* name;  // as MinerApi= names it (case and '-' do not matter)
    MinerTransport transport;
    int port;          // 0: the miner has none by default; MinerApi=<name>@host:port
    const char* request;
    const char* total;
    const char* gpus;
    const char* accepted;
    const char* uptime;
    const char* started;
    const char* restarts;
    const char* algorithm;
    const char* unit;   // a path to the unit's text, or ""
    double unitFactor;  // H/s per unit of the figures when `unit` gives none; 0: unknown
};

const MinerPreset* MinerPresets(std::size_t& count);
// The preset of that name, or nullptr.
const MinerPreset* FindMinerPreset(const char* name, std::size_t length);

}  // namespace torvik
