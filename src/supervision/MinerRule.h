// The miner rule: a rig whose miner runs and earns nothing is restarted, then reset.
//
// It is handed each probe of the miner's API (every 10 s): the reading of an answer,
// or no answer. It fires when, outside a grace,
//   - the total hashrate stays below its minimum (a rate, or N % of the median of the
//     last hour of the current algorithm) for HashrateMinutes: one sample at or above
//     it starts the count again, so a drop of a few minutes (a DAG build, an epoch,
//     a pool switch) sends nothing;
//   - any one GPU stays below MinGpuHashrate for HashrateMinutes;
//   - the accepted shares do not grow for SharesMinutes (numbers that froze).
// A grace of MinerGraceMinutes, in which nothing counts, opens at the API's first
// answer, when the miner restarted (its uptime went down, its start changed, its own
// restart count rose), when the algorithm changed and after the restart command.
// A figure the answer does not give is no reading, neither low nor above, for at most
// the grace from when it went missing; after that it counts as zero. The same holds for
// an API that gave figures and then stops answering, or answers without them (a 503, a
// 404, a body that cannot be read): its own line. An API that has given no figures since
// start resets nothing: silent (switched off, a wrong port), it is said once; answering
// without figures (a refusal for want of a token, another program on the port), it is
// said once a spell with what to mend, and the rule waits for it. A refusal (401, 403)
// after figures is still a setting to mend, never a rig to reset: said again, and every
// count starts afresh once figures come back.
// Rates in a unit that cannot be compared with the minimum's (Sol/s against MH/s), or in
// no unit at all, are not judged: said once.
// With a restart command, the first firing restarts the miner; a firing after that,
// past the restarted miner's grace and another full count, resets the PC. A firing
// starts every count afresh, so a reset held by a pause is asked again only after
// another full count.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/Language.h"
#include "supervision/MinerAnswer.h"
#include "supervision/MinerSettings.h"

namespace torvik {

constexpr int kHashrateMinutesDefault = 10;
constexpr int kHashrateMinutesMin = 2;
constexpr int kHashrateMinutesMax = 120;
constexpr int kMinerGraceMinutesDefault = 5;
constexpr int kMinerGraceMinutesMin = 0;
constexpr int kMinerGraceMinutesMax = 60;
constexpr int kSharesMinutesMax = 1440;
// How far back the median of the percentage mode looks, and how long a miner that
// names no algorithm must be watched before the percentage counts.
constexpr long long kMedianSpanMs = 60LL * 60 * 1000;

struct MinerRuleSettings {
    HashrateMinimum minimum;     // the total's
    HashrateMinimum gpuMinimum;  // each GPU's (a rate only)
    int hashrateMinutes = kHashrateMinutesDefault;
    int graceMinutes = kMinerGraceMinutesDefault;
    int sharesMinutes = 0;       // 0: the shares are not watched
    std::string restartCommand;  // empty: the first firing resets
    std::string address;         // the API's, for the lines and the record
    std::string url;             // the API's, for the lines of a refusal ("http://127.0.0.1:4067")
    std::string path;            // the HTTP request's path, for the line of a 404
    bool trex = false;           // T-Rex, whose API key Torvik cannot use
    LanguageIndex language = kEnglish;
};

enum class MinerAction { None, RestartMiner, Reset };
enum class MinerCheck { Hashrate, Gpu, Shares, ApiSilent };

struct MinerJudgement {
    MinerAction action = MinerAction::None;
    MinerCheck check = MinerCheck::Hashrate;
    std::string reasonLine;   // why the miner is restarted or the PC reset
    std::string restartLine;  // RestartMiner: "Miner restarted: <command>", once it ran
    std::string detail;       // the reset record's detail: the API's address
    std::vector<std::string> notes;  // lines logged on their own (each once a spell)
    std::vector<std::string> ownerNotes;  // those of `notes` the owner is also told
};

class MinerRule {
public:
    // Torvik's start on the monotonic clock.
    void Started(long long nowMs) { startedMs_ = nowMs; }
    // One probe: its reading, or nullptr when the API did not answer.
    MinerJudgement Judge(const MinerReading* reading, long long nowMs, const MinerRuleSettings& settings);
    // The restart command of a RestartMiner judgement ran: the restarted miner's grace opens.
    void RestartRan(long long nowMs, const MinerRuleSettings& settings);

    // What /status and the metrics show.
    bool ApiUp() const { return apiUp_; }  // the last look gave figures
    bool Refused() const { return refused_; }  // the last look was a refusal
    int LastStatus() const { return lastStatus_; }  // the last answer's HTTP status; 0: none
    // The device was left out: it has given no rate since the miner started (a CPU, an idle card).
    bool GpuLeftOut(std::size_t gpu) const { return gpu < gpuCounts_.size() && !gpuCounts_[gpu].reported; }
    bool EverAnswered() const { return everAnswered_; }  // an answer that could be read
    const MinerReading& LastReading() const { return last_; }
    long long LastReadingMs() const { return lastMs_; }  // -1: none yet
    // How long the total or a GPU has been counted low, the longest of them.
    double LowSeconds(long long nowMs) const;

private:
    enum class Figure { Value, Unknown, Zero };
    struct GpuCount {
        long long lowSinceMs = -1;
        long long missingSinceMs = -1;
        bool reported = false;  // it gave a rate since the miner started
    };

    void OpenGrace(long long nowMs, long long graceMs);
    void ClearCounts();
    // Every count and every missing figure's spell, as before the first figures.
    void ForgetCounts();
    // Whether the reading's rates can be held against `minimum`; a note says once why not.
    bool Comparable(const MinerReading& r, const HashrateMinimum& minimum, const char* key,
                    const MinerRuleSettings& s, MinerJudgement& j);
    std::string RefusalLine(const MinerReading& r, const MinerRuleSettings& s) const;
    bool RestartedItself(const MinerReading& r) const;
    Figure Classify(bool hasValue, long long missingSinceMs, long long nowMs, long long graceMs) const;
    // The total's minimum now, if one can be told.
    bool Threshold(long long nowMs, const MinerRuleSettings& s, double& threshold);
    void AddToMedian(long long nowMs, double hs);

    long long startedMs_ = 0;
    bool apiUp_ = false;
    bool refused_ = false;
    int lastStatus_ = 0;
    std::string refusalSaid_;      // this spell's refusal line, once in the log
    bool unitsSaid_ = false;       // the rates that cannot be compared are in the log
    bool everAnswered_ = false;
    bool neverSaid_ = false;       // "has not answered since start" is in the log
    bool unreadableSaid_ = false;  // this spell of unreadable answers is in the log
    long long graceUntilMs_ = 0;
    MinerReading last_;            // the last reading that was read
    long long lastMs_ = -1;
    // The restart signs as last given.
    bool hasUptime_ = false, hasStarted_ = false, hasRestarts_ = false;
    double uptime_ = 0, started_ = 0, restarts_ = 0;
    std::string algorithm_;
    // The counts.
    long long totalLowSinceMs_ = -1;
    long long totalMissingSinceMs_ = -1;
    bool spellHasThreshold_ = false;
    double spellThreshold_ = 0;    // the minimum when the total's spell began (percentage mode)
    std::vector<GpuCount> gpuCounts_;
    long long sharesSinceMs_ = -1; // the shares last grew (or the count began)
    long long sharesMissingSinceMs_ = -1;
    double shares_ = 0;
    long long healthySinceMs_ = -1;
    bool restartRan_ = false;      // the restart command ran and the miner has not yet been healthy a full count
    // The percentage mode's samples of the current algorithm: (time, H/s).
    std::deque<std::pair<long long, double>> median_;
    long long medianSinceMs_ = -1;
};

}  // namespace torvik
