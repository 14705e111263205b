// What the miner keys of config.inf mean: the miner's API (a preset, a preset at
// another address, or a URL with its path), and the minimum hashrates. Only the API
// of this PC or of the local network is watched, and no other.
#pragma once

#include <cstddef>
#include <string>

#include "supervision/JsonPath.h"

namespace torvik {

// What a rate counts: hashes, solutions (Sol/s) or graphs (G/s). Rates of two kinds
// cannot be compared.
enum class RateKind { Hash, Sol, Graph };

enum class MinerTransport {
    Http,    // GET of `request` on host:port
    RawTcp,  // `request` sent on a plain connection; the answer runs to a NUL or the end
};

// Where and how the miner's API is read, and where its figures stand in the answer.
struct MinerEndpoint {
    std::string preset;  // the preset's name; empty for a URL
    MinerTransport transport = MinerTransport::Http;
    std::string host;    // dotted decimal ("localhost" is 127.0.0.1)
    int port = 0;
    std::string request; // HTTP: the path (and query); raw TCP: the request line
    std::string token;   // HTTP: the API's access token, sent as a bearer token; never shown
    JsonPath total;      // the total hashrate (a list is summed)
    JsonPath gpus;       // each GPU's hashrate
    JsonPath accepted;   // the accepted shares (a list is summed)
    JsonPath uptime;     // seconds: going down, the miner restarted
    JsonPath started;    // the miner's start: changing, the miner restarted
    JsonPath restarts;   // the miner's own restarts: rising, it restarted
    JsonPath algorithm;  // the algorithm's name
    JsonPath unit;       // the text of the hashrates' unit ("Mh/s"), where the API gives it
    double unitFactor = 1;  // H/s per unit of the figures when `unit` gives none; 0: unknown
    RateKind rateKind = RateKind::Hash;  // what the figures count when `unit` gives none
    std::string Address() const { return host + ":" + std::to_string(port); }
};

// A minimum hashrate: a rate, or a share of the median of the last hour.
struct HashrateMinimum {
    enum class Kind { Off, Absolute, Percent };
    Kind kind = Kind::Off;
    double value = 0;       // Absolute: H/s; Percent: the percentage
    double unitFactor = 1;  // H/s per unit as written
    std::string unitName;   // the unit as written ("MH/s"); empty for a percentage
    RateKind rateKind = RateKind::Hash;  // Absolute: what the unit counts
};

// The keys as config.inf gives them (empty or 0: not set).
struct MinerKeys {
    std::string api;             // MinerApi
    std::string request;         // MinerApiRequest
    std::string path;            // MinerApiPath
    std::string unit;            // MinerApiUnit
    std::string token;           // MinerApiToken
    std::string minHashrate;     // MinHashrate
    std::string minGpuHashrate;  // MinGpuHashrate
    int sharesMinutes = 0;       // SharesMinutes
};

struct MinerSetup {
    MinerEndpoint api;
    HashrateMinimum minimum;
    HashrateMinimum gpuMinimum;
};

// Why the keys cannot be used (the rule stays off).
enum class MinerKeyError {
    None,
    UnknownPreset,   // MinerApi names no miner we know and is no URL
    NeedsAddress,    // the preset's miner has no default port: preset@host:port
    BadAddress,      // not host:port with a dotted-decimal host and a port 1-65535
    NotLocal,        // neither loopback nor a local-network address
    BadUrl,          // not http://host[:port][/path] or tcp://host:port
    NeedsPath,       // a URL without MinerApiPath
    NeedsRequest,    // a tcp:// URL without MinerApiRequest
    BadPath,         // MinerApiPath is not a path
    BadUnit,         // MinerApiUnit is not a unit
    BadMinimum,      // MinHashrate is neither "<number> <unit>" nor "<N>%"
    BadGpuMinimum,   // MinGpuHashrate is not "<number> <unit>"
    NoGpuFigures,    // MinGpuHashrate for an API that gives no per-GPU figures
    NoShareFigures,  // SharesMinutes for an API that gives no share count
    BadToken,        // MinerApiToken holds a blank or a control character, or is too long
    TokenForTrex,    // MinerApiToken with T-Rex, whose API key needs a log-in Torvik does not do
    Count
};

// The longest MinerApiToken taken.
constexpr std::size_t kMinerTokenMaxChars = 256;

// The hashrate units, as a person or a miner writes them: H/s, kH/s, MH/s, GH/s,
// TH/s in any case, and the Sol/s (with the same prefixes) and G/s (graphs) of some
// algorithms; `factor` is per H/s, Sol/s or G/s as `kind` says.
bool ParseRateUnit(const std::string& text, double& factor, RateKind& kind);
// "<number> <unit>" (the blank may be left out) or "<N>%" (0 < N <= 100).
bool ParseHashrateMinimum(const std::string& text, HashrateMinimum& minimum);
// Loopback (127/8, localhost) or a local network (10/8, 172.16/12, 192.168/16, 169.254/16).
bool IsLocalAddress(const std::string& host);

// The keys turned into the API to read and the minimums; an error leaves the rule off.
MinerKeyError ReadMinerKeys(const MinerKeys& keys, MinerSetup& setup);

}  // namespace torvik
