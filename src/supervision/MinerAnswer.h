// One answer of the miner's API turned into a reading: the total and per-GPU hashrate
// in H/s, the accepted shares, the signs of a restart and the algorithm's name. A
// figure the answer does not give (missing, null, a string, a number out of range)
// is no reading, never zero; an answer that is no JSON at all gives no figure.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "supervision/MinerSettings.h"

namespace torvik {

// The most of an answer that is read; the probe reads no more.
constexpr std::size_t kMinerAnswerMaxBytes = 1024 * 1024;
// Arrays and objects nest at most this deep in an answer that is read. The JSON
// library parses and frees without recursing, but copies, compares and prints by
// recursion (a copy of 100,000 nested arrays overflows the stack): no document that
// deep is ever kept.
constexpr int kMinerAnswerMaxDepth = 64;
// The longest algorithm name taken.
constexpr std::size_t kMinerAlgorithmMaxChars = 64;
// GPUs past this many in an answer are not read.
constexpr std::size_t kMinerGpusMax = 64;
// Any figure above this is no reading (a zettahash or a share count no miner reaches).
constexpr double kMinerFigureMax = 1e21;

enum class MinerAnswerProblem {
    None,
    Empty,    // nothing before the end (or the NUL)
    TooLong,  // more than kMinerAnswerMaxBytes
    TooDeep,  // nested deeper than kMinerAnswerMaxDepth
    NotJson,  // not one JSON object or array
    BadHttp,  // an HTTP answer whose status line, headers or body could not be decoded
};

struct MinerReading {
    MinerAnswerProblem problem = MinerAnswerProblem::None;  // anything else: no figure was read
    int status = 0;  // the HTTP status the answer came with; 0 for a plain connection
    RateKind rateKind = RateKind::Hash;       // what the rates count (H/s, Sol/s or G/s)
    bool rateUnitUnknown = false;  // the answer names no unit its rates can be read in: no rate is read
    std::optional<double> total;              // H/s
    // H/s, one per device in the API's order: a device that gives no figure keeps its
    // place, so the numbering stays the miner's own.
    std::vector<std::optional<double>> gpus;
    std::optional<double> accepted;
    std::optional<double> uptime;    // seconds
    std::optional<double> started;   // the miner's start, as the API gives it
    std::optional<double> restarts;  // the miner's own restarts
    std::string algorithm;
    bool Read() const { return problem == MinerAnswerProblem::None; }
    // The status says the answer is the one asked for (2xx, or no status at all).
    bool StatusOk() const { return status == 0 || (status >= 200 && status < 300); }
    // The API gave a figure the rule judges: the total, a device's rate or the shares.
    bool HasFigures() const;
};

// The answer's text as the probe received it: for the raw-socket family, up to the
// first NUL, and a command's reply wrapped in an array of one taken as the reply.
MinerReading ReadMinerAnswer(const std::string& answer, const MinerEndpoint& api);

}  // namespace torvik
