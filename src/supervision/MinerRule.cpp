/*
 * Judges the miner API's readings against the set minimums and decides when the miner or the rig
 * must be acted on. Judge takes one reading per look, or nullptr for no answer. It keeps
 * per-figure times for when a figure went missing and when it went low, and fires at most one
 * check per call once a spell has lasted the full window. Grace periods suspend judging while
 * missing times still accrue; they open at the first figures, when the miner restarted itself,
 * when the algorithm changes, or through RestartRan. After RestartRan, the next firing resets the
 * rig unless a healthy window passes first.
 */
#include "supervision/MinerRule.h"

#include <algorithm>
#include <cstdio>

#include "supervision/MinerTexts.h"

namespace torvik {
namespace {

// Converts minutes to milliseconds, widened before multiplying: 5 gives 300000.
long long Minutes(int minutes) { return static_cast<long long>(minutes) * 60 * 1000; }

// Keeps the time a figure has been without a reading.
void Track(bool hasValue, long long& missingSinceMs, long long nowMs) {
    // A figure's missing time starts at its first look without it and ends only when a look gives
    // it again; -1 means present.
    if (hasValue)
        missingSinceMs = -1;
    else if (missingSinceMs < 0)
        missingSinceMs = nowMs;
}

std::string PercentText(double percent) {
    char text[32];
    // %g drops trailing zeros, so 90 gives "90 %" and 87.5 gives "87.5 %".
    std::snprintf(text, sizeof text, "%g %%", percent);
    return text;
}

}  // namespace

// Ends every low spell and the shares and healthy counts, but keeps how long figures have been
// missing, so a figure gone during grace can count as zero right after it.
void MinerRule::ClearCounts() {
    totalLowSinceMs_ = -1;
    spellHasThreshold_ = false;
    for (GpuCount& g : gpuCounts_) g.lowSinceMs = -1;
    sharesSinceMs_ = -1;
    healthySinceMs_ = -1;
}

void MinerRule::OpenGrace(long long nowMs, long long graceMs) {
    graceUntilMs_ = nowMs + graceMs;
    ClearCounts();
}

// Grace minutes are clamped here as in Judge, so a setting out of range still gives a bounded
// grace.
void MinerRule::RestartRan(long long nowMs, const MinerRuleSettings& settings) {
    restartRan_ = true;
    OpenGrace(nowMs, Minutes(std::clamp(settings.graceMinutes, kMinerGraceMinutesMin, kMinerGraceMinutesMax)));
}

// Compares with the values kept from earlier reads, so Judge must call this before storing the new
// ones.
bool MinerRule::RestartedItself(const MinerReading& r) const {
    return (hasUptime_ && r.uptime && *r.uptime < uptime_) || (hasStarted_ && r.started && *r.started != started_) ||
           (hasRestarts_ && r.restarts && *r.restarts > restarts_);
}

MinerRule::Figure MinerRule::Classify(bool hasValue, long long missingSinceMs, long long nowMs, long long graceMs) const {
    if (hasValue) return Figure::Value;
    // A figure is Unknown until it has been missing for the whole grace. With 5 minutes of grace
    // and missing since 100000 ms, it becomes Zero at 400000 ms.
    return missingSinceMs >= 0 && nowMs - missingSinceMs >= graceMs ? Figure::Zero : Figure::Unknown;
}

void MinerRule::AddToMedian(long long nowMs, double hs) {
    // The first sample marks when the median began, which Threshold uses to demand a full span
    // when no algorithm is named.
    if (medianSinceMs_ < 0) medianSinceMs_ = nowMs;
    median_.emplace_back(nowMs, hs);
    while (!median_.empty() && median_.front().first < nowMs - kMedianSpanMs) median_.pop_front();
}

// Returns false when there is no threshold yet; the caller then counts only a zero figure as low.
bool MinerRule::Threshold(long long nowMs, const MinerRuleSettings& s, double& threshold) {
    if (s.minimum.kind == HashrateMinimum::Kind::Absolute) {
        threshold = s.minimum.value;
        return true;
    }
    while (!median_.empty() && median_.front().first < nowMs - kMedianSpanMs) median_.pop_front();
    // Old samples are pruned here too, since a long low spell adds none.
    if (median_.empty()) return false;
    // Where the API names no algorithm, a switch to a slower one cannot be told from a
    // drop: only a full hour of samples makes the median the rig's own.
    if (algorithm_.empty() && nowMs - medianSinceMs_ < kMedianSpanMs) return false;
    std::vector<double> values;
    for (const auto& sample : median_) values.push_back(sample.second);
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Samples 10, 20, 30 and 40 give a median of 25, and a 90 percent minimum then gives a
    // threshold of 22.5.
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    threshold = median * s.minimum.value / 100;
    return true;
}

// Counts from the earliest spell still running, the total's or any GPU's; 0 when none runs.
double MinerRule::LowSeconds(long long nowMs) const {
    long long since = totalLowSinceMs_;
    for (const GpuCount& g : gpuCounts_)
        if (g.lowSinceMs >= 0 && (since < 0 || g.lowSinceMs < since)) since = g.lowSinceMs;
    return since < 0 ? 0 : (nowMs - since) / 1000.0;
}

// Unlike ClearCounts, this also forgets how long each figure has been missing, so time spent
// refused never adds up to a zero.
void MinerRule::ForgetCounts() {
    ClearCounts();
    totalMissingSinceMs_ = -1;
    sharesMissingSinceMs_ = -1;
    for (GpuCount& g : gpuCounts_) g.missingSinceMs = -1;
}

// Picks the note by status: 401 or 403 for a refused token, 404 for a wrong path, then an
// unreadable answer, else an answer without figures.
std::string MinerRule::RefusalLine(const MinerReading& r, const MinerRuleSettings& s) const {
    if (r.status == 401 || r.status == 403) return ApiRefusedLine(s.url, r.status, s.trex, s.language);
    if (r.status == 404) return ApiNoPathLine(s.url, s.path, s.language);
    if (!r.Read()) return ApiUnreadableLine(s.address, s.language);
    return ApiNoFiguresLine(s.url, r.status, s.language);
}

bool MinerRule::Comparable(const MinerReading& r, const HashrateMinimum& minimum, const char* key,
                           const MinerRuleSettings& s, MinerJudgement& j) {
    const bool unitKnown = !r.rateUnitUnknown;
    // A percentage is held against the rig's own median, so only an absolute minimum needs rates
    // of its own kind.
    const bool sameKind = minimum.kind != HashrateMinimum::Kind::Absolute || r.rateKind == minimum.rateKind;
    if (unitKnown && sameKind) return true;
    // The note comes only at the first mismatch while unitsSaid_ stays set.
    if (!unitsSaid_) {
        unitsSaid_ = true;
        j.notes.push_back(unitKnown ? RatesNotComparableLine(r.rateKind, key, minimum.unitName, s.language)
                                    : RatesWithoutUnitLine(s.address, s.language));
    }
    return false;
}

MinerJudgement MinerRule::Judge(const MinerReading* reading, long long nowMs, const MinerRuleSettings& s) {
    MinerJudgement j;
    const int windowMinutes = std::clamp(s.hashrateMinutes, kHashrateMinutesMin, kHashrateMinutesMax);
    const long long windowMs = Minutes(windowMinutes);
    const long long graceMs = Minutes(std::clamp(s.graceMinutes, kMinerGraceMinutesMin, kMinerGraceMinutesMax));
    const bool answered = reading != nullptr;
    // Only figures make a reading: an answer without them is a refusal or silence.
    const bool read = answered && reading->StatusOk() && reading->HasFigures();
    const bool refusal = answered && (reading->status == 401 || reading->status == 403);
    apiUp_ = read;
    lastStatus_ = answered ? reading->status : 0;
    // Before the first figures, any answer without them counts as a refusal; afterwards only 401
    // and 403 do, and the rest is treated as silence.
    refused_ = answered && !read && (refusal || !everAnswered_);
    if (refused_) {
        // A setting to mend (a token, the address), never a rig to reset: said once a
        // spell, and nothing counts until figures come.
        const std::string line = RefusalLine(*reading, s);
        // A line is given again only when it changes, for example from a 401 to a 404.
        if (line != refusalSaid_) {
            refusalSaid_ = line;
            j.notes.push_back(line);
            j.ownerNotes.push_back(line);
        }
        // Before the first figures there are no counts to forget.
        if (everAnswered_) ForgetCounts();
        return j;
    }
    if (read) refusalSaid_.clear();
    if (answered && !reading->Read()) {
        if (!unreadableSaid_) j.notes.push_back(ApiUnreadableLine(s.address, s.language));
        unreadableSaid_ = true;
    }
    // An API switched off, or a wrong port where nothing answers, resets nothing: the
    // rule waits for its first figures.
    if (!read && !everAnswered_) {
        // The note waits one grace after the rule started, then comes once.
        if (!neverSaid_ && nowMs - startedMs_ >= graceMs) {
            neverSaid_ = true;
            const std::string line = ApiNeverAnsweredLine(s.address, s.language);
            j.notes.push_back(line);
            j.ownerNotes.push_back(line);  // the owner may have the API switched off
        }
        return j;
    }
    if (!everAnswered_) {
        everAnswered_ = true;
        // The first figures open a grace, so a miner still warming up is not judged.
        OpenGrace(nowMs, graceMs);
    }
    if (read) {
        unreadableSaid_ = false;
        const MinerReading& r = *reading;
        if (RestartedItself(r)) {
            OpenGrace(nowMs, graceMs);
            // A device absent after the restart is not judged until it reports again.
            gpuCounts_.clear();  // the restarted miner's GPUs are counted afresh
        }
        if (!r.algorithm.empty()) {
            if (!algorithm_.empty() && r.algorithm != algorithm_) {  // a slower algorithm is no drop
                OpenGrace(nowMs, graceMs);
                // The old algorithm's rates would skew the median, so its samples and start go.
                median_.clear();
                medianSinceMs_ = -1;
            }
            // An answer naming no algorithm keeps the last name.
            algorithm_ = r.algorithm;
        }
        if (r.uptime) {
            hasUptime_ = true;
            uptime_ = *r.uptime;
        }
        if (r.started) {
            hasStarted_ = true;
            started_ = *r.started;
        }
        if (r.restarts) {
            hasRestarts_ = true;
            restarts_ = *r.restarts;
        }
        // The reading is kept for its rate kind, which picks the unit of a percentage-mode line.
        last_ = r;
        lastMs_ = nowMs;
        // The counts only grow between restarts, so a GPU that drops out of the answer keeps its
        // place and is tracked as missing.
        if (gpuCounts_.size() < r.gpus.size()) gpuCounts_.resize(r.gpus.size());
        for (std::size_t i = 0; i < r.gpus.size(); ++i)
            if (r.gpus[i]) gpuCounts_[i].reported = true;
    }
    // Rates that cannot be held against a minimum are not judged at all.
    const bool totalComparable = !read || s.minimum.kind == HashrateMinimum::Kind::Off ||
                                 Comparable(*reading, s.minimum, "MinHashrate", s, j);
    // Without a reading both stay true, so silence keeps missing times running instead of clearing
    // them.
    const bool gpusComparable = !read || s.gpuMinimum.kind == HashrateMinimum::Kind::Off ||
                                Comparable(*reading, s.gpuMinimum, "MinGpuHashrate", s, j);
    // A total that cannot be compared counts neither as low nor as missing.
    if (!totalComparable) {
        totalLowSinceMs_ = -1;
        totalMissingSinceMs_ = -1;
    }
    // How long each figure has gone without a reading (the API silent included).
    const bool totalHas = read && reading->total.has_value();
    const bool sharesHas = read && reading->accepted.has_value();
    if (totalComparable) Track(totalHas, totalMissingSinceMs_, nowMs);
    Track(sharesHas, sharesMissingSinceMs_, nowMs);
    for (std::size_t i = 0; i < gpuCounts_.size(); ++i) {
        GpuCount& g = gpuCounts_[i];
        // A GPU that never gave a figure is never judged, and neither is one whose rates cannot be
        // compared.
        if (!g.reported || !gpusComparable) {
            g.lowSinceMs = g.missingSinceMs = -1;
            continue;
        }
        Track(read && i < reading->gpus.size() && reading->gpus[i], g.missingSinceMs, nowMs);
    }

    // During grace the missing times above still run; only the judging waits.
    if (nowMs < graceUntilMs_) return j;

    bool anyLow = false;
    bool fired = false;
    // Only the first check to fire is kept. Without figures in the look, the firing comes from a
    // figure gone to zero, so it is reported as a silent API.
    auto fire = [&](MinerCheck check, std::string line) {
        if (fired) return;
        fired = true;
        j.check = read ? check : MinerCheck::ApiSilent;
        j.reasonLine = read ? std::move(line) : ApiSilentLine(s.address, s.language);
    };

    if (s.minimum.kind != HashrateMinimum::Kind::Off && totalComparable) {
        const Figure f = Classify(totalHas, totalMissingSinceMs_, nowMs, graceMs);
        if (f != Figure::Unknown) {
            const double hs = f == Figure::Value ? *reading->total : 0;
            double threshold = 0;
            bool known = false;
            if (totalLowSinceMs_ >= 0) {  // a spell keeps the minimum it began with
                known = spellHasThreshold_;
                threshold = spellThreshold_;
            } else {
                known = Threshold(nowMs, s, threshold);
            }
            // A figure missing past grace counts as zero and is low even while no threshold is
            // known.
            const bool low = f == Figure::Zero || (known && hs < threshold);
            if (!low) {
                totalLowSinceMs_ = -1;
                // Only figures that are not low feed the median, so a slow drop cannot pull the
                // median down after itself.
                if (s.minimum.kind == HashrateMinimum::Kind::Percent) AddToMedian(nowMs, hs);
            } else {
                anyLow = true;
                if (totalLowSinceMs_ < 0) {
                    totalLowSinceMs_ = nowMs;
                    spellHasThreshold_ = known;
                    spellThreshold_ = threshold;
                }
                if (nowMs - totalLowSinceMs_ >= windowMs) {
                    // A rate as given; in the percentage mode, the unit that suits the minimum.
                    std::string unit = s.minimum.unitName;
                    double factor = s.minimum.unitFactor;
                    if (s.minimum.kind == HashrateMinimum::Kind::Percent)
                        PickRateUnit(threshold, last_.rateKind, unit, factor);
                    // Without a known threshold, the line names the percentage instead, such as
                    // "90 %".
                    const std::string below = known ? FormatHashrate(threshold, unit, factor) : PercentText(s.minimum.value);
                    const std::string rate = FormatHashrate(hs, unit, factor);
                    fire(MinerCheck::Hashrate, HashrateLowLine(rate, below, windowMinutes, s.language));
                }
            }
        }
    }

    // Per-GPU checks run only with an absolute minimum; there is no median per device.
    if (s.gpuMinimum.kind == HashrateMinimum::Kind::Absolute && gpusComparable) {
        for (std::size_t i = 0; i < gpuCounts_.size(); ++i) {
            GpuCount& g = gpuCounts_[i];
            if (!g.reported) continue;
            const bool has = read && i < reading->gpus.size() && reading->gpus[i];
            const Figure f = Classify(has, g.missingSinceMs, nowMs, graceMs);
            if (f == Figure::Unknown) continue;
            const double hs = f == Figure::Value ? *reading->gpus[i] : 0;
            // With a minimum of 25e6, a GPU at 30e6 ends its spell, while one at 20e6 starts or
            // continues one.
            if (hs >= s.gpuMinimum.value) {
                g.lowSinceMs = -1;
                continue;
            }
            anyLow = true;
            if (g.lowSinceMs < 0) g.lowSinceMs = nowMs;
            if (nowMs - g.lowSinceMs >= windowMs) {
                const HashrateMinimum& m = s.gpuMinimum;
                fire(MinerCheck::Gpu, GpuLowLine(static_cast<int>(i), FormatHashrate(hs, m.unitName, m.unitFactor),
                                                 FormatHashrate(m.value, m.unitName, m.unitFactor), windowMinutes,
                                                 s.language));
            }
        }
    }

    if (s.sharesMinutes > 0) {
        const int minutes = std::min(s.sharesMinutes, kSharesMinutesMax);
        const Figure f = Classify(sharesHas, sharesMissingSinceMs_, nowMs, graceMs);
        if (f == Figure::Value) {
            // Any change in the count restarts the wait, a drop after a restart as well as growth.
            if (sharesSinceMs_ < 0 || *reading->accepted != shares_) {  // grew, or the count began
                sharesSinceMs_ = nowMs;
                shares_ = *reading->accepted;
            }
        } else if (f == Figure::Zero && sharesSinceMs_ < 0) {
            // A share count missing past grace starts the wait if none runs.
            sharesSinceMs_ = nowMs;
        }
        // With 30 minutes, a count unchanged since 600000 ms fires at 2400000 ms.
        if (f != Figure::Unknown && sharesSinceMs_ >= 0 && nowMs - sharesSinceMs_ >= Minutes(minutes)) {
            anyLow = true;
            fire(MinerCheck::Shares, NoSharesLine(minutes, s.language));
        }
    }

    // A restarted miner that then ran well for a full count earns its restart back.
    if (anyLow)
        healthySinceMs_ = -1;
    else if (healthySinceMs_ < 0)
        healthySinceMs_ = nowMs;
    // Health is only counted past grace, since the code above returns before it during grace.
    if (restartRan_ && healthySinceMs_ >= 0 && nowMs - healthySinceMs_ >= windowMs) restartRan_ = false;

    if (!fired) return j;
    ClearCounts();  // whatever comes of it, the next firing needs another full count
    j.detail = s.address;
    // A miner restart is tried once. If the rule fires again before a healthy window clears
    // restartRan_, the rig is reset instead.
    if (!s.restartCommand.empty() && !restartRan_) {
        j.action = MinerAction::RestartMiner;
        j.restartLine = MinerRestartedLine(s.restartCommand, s.language);
    } else {
        j.action = MinerAction::Reset;
    }
    return j;
}

}  // namespace torvik
