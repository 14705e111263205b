/*
 * Turns the miner watch's rule state and its last reading into the status command's one-line text
 * and into the metrics snapshot, both measured against the caller's monotonic nowMs.
 */
#include "supervision/MinerStatus.h"

#include <cstdio>

#include "supervision/MinerTexts.h"

namespace torvik {

std::string MinerStatusLine(const MinerWatch& miner, long long nowMs) {
    if (!miner.On()) return "Miner: not watched";
    const MinerRule& rule = miner.rule();
    std::string line = "Miner: " + miner.settings().address;
    if (rule.ApiUp())
        line += " answers";
    else if (rule.Refused())
        line += " answers without figures" + (rule.LastStatus() ? " (" + std::to_string(rule.LastStatus()) + ")" : "");
    else
        line += " does not answer";
    if (miner.TokenSet()) line += "; access token set";
    // A negative LastReadingMs means no reading has come in yet, so the line ends before any
    // figures.
    if (rule.LastReadingMs() < 0) return line + "; no reading yet";
    const MinerReading& r = rule.LastReading();
    // With an empty unit, FormatHashrate picks a unit from the reading's own rateKind.
    const auto rate = [&r](double hs) { return FormatHashrate(hs, "", 0, r.rateKind); };
    line += "; hashrate " + (r.total ? rate(*r.total) : std::string("none"));
    for (std::size_t i = 0; i < r.gpus.size(); ++i) {
        // A GPU the rule leaves out shows "left out" even when it has a figure, and a GPU without
        // a figure shows "none".
        const std::string figure = rule.GpuLeftOut(i) ? "left out" : r.gpus[i] ? rate(*r.gpus[i]) : "none";
        line += (i == 0 ? "; GPU " : ", GPU ") + std::to_string(i) + " " + figure;
    }
    if (r.accepted) {
        char shares[32];
        std::snprintf(shares, sizeof shares, "%.0f", *r.accepted);
        line += std::string("; shares ") + shares;
    }
    // The age is truncated to whole seconds: 4900 ms gives "read 4 s ago".
    return line + "; read " + std::to_string((nowMs - rule.LastReadingMs()) / 1000) + " s ago";
}

void FillMinerMetrics(const MinerWatch& miner, long long nowMs, MetricsSnapshot& s) {
    s.minerWatched = miner.On();
    if (!s.minerWatched) return;
    const MinerRule& rule = miner.rule();
    s.minerApiUp = rule.ApiUp();
    s.minerApiRefused = rule.Refused();
    s.minerApiStatus = rule.LastStatus();
    s.minerLowSeconds = rule.LowSeconds(nowMs);
    // Without a reading, the hashrate, GPU and share fields keep whatever the snapshot already
    // held.
    if (rule.LastReadingMs() < 0) return;
    const MinerReading& r = rule.LastReading();
    // -1 marks a figure that is missing from the reading.
    s.minerHashrate = r.total ? *r.total : -1;
    s.minerGpuHashrates.clear();
    for (const auto& gpu : r.gpus) s.minerGpuHashrates.push_back(gpu ? *gpu : -1);
    s.minerAcceptedShares = r.accepted ? *r.accepted : -1;
}

}  // namespace torvik
