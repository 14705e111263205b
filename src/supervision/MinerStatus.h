// What the miner rule shows outside the log: the status command's line and the
// metrics' figures, from the last reading.
#pragma once

#include <string>

#include "supervision/Metrics.h"
#include "supervision/MinerWatch.h"

namespace torvik {

// "Miner: 127.0.0.1:4067 answers; hashrate 61.2 MH/s; GPU 0 30.6 MH/s, GPU 1 30.6 MH/s;
// shares 120; read 4 s ago", or why there is no reading.
std::string MinerStatusLine(const MinerWatch& miner, long long nowMs);
void FillMinerMetrics(const MinerWatch& miner, long long nowMs, MetricsSnapshot& s);

}  // namespace torvik
