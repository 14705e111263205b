// The miner rule on virtual time: a sample every 10 s, as the probe takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "supervision/MinerRule.h"
#include "supervision/MinerTexts.h"

namespace torvik::testing {
namespace {

constexpr long long kSampleMs = 10 * 1000;

HashrateMinimum Minimum(const char* text) {
    HashrateMinimum m;
    EXPECT_TRUE(ParseHashrateMinimum(text, m)) << text;
    return m;
}

// A rig whose miner the test steers; each sample reads what the miner shows then.
struct Rig {
    MinerRule rule;
    MinerRuleSettings settings;
    long long nowMs = 0;
    // What the miner shows.
    bool silent = false;        // its API does not answer
    std::optional<double> total = 100e6;
    std::vector<std::optional<double>> gpus;
    double shares = 0;
    bool sharesGrow = true;     // one more accepted share each sample
    std::string algorithm;
    RateKind kind = RateKind::Hash;
    bool unitUnknown = false;    // the answer names no unit for its rates
    long long minerStartMs = 0;  // its uptime counts from here
    struct Firing {
        long long atMs;
        MinerJudgement judgement;
    };
    std::vector<Firing> firings;
    std::vector<std::string> notes;

    Rig() {
        settings.minimum = Minimum("90 MH/s");
        settings.address = "127.0.0.1:4067";
        rule.Started(0);
    }
    MinerReading Reading() const {
        MinerReading r;
        r.total = total;
        r.gpus = gpus;
        r.accepted = shares;
        r.uptime = (nowMs - minerStartMs) / 1000.0;
        r.algorithm = algorithm;
        r.rateKind = kind;
        r.rateUnitUnknown = unitUnknown;
        return r;
    }
    // Samples for `seconds`, the first one 10 s from now.
    void Run(int seconds) {
        for (long long end = nowMs + seconds * 1000LL; nowMs < end;) {
            nowMs += kSampleMs;
            if (sharesGrow) shares += 1;
            const MinerReading r = Reading();
            MinerJudgement j = rule.Judge(silent ? nullptr : &r, nowMs, settings);
            notes.insert(notes.end(), j.notes.begin(), j.notes.end());
            if (j.action != MinerAction::None) firings.push_back({nowMs, std::move(j)});
        }
    }
    void RestartMiner() { minerStartMs = nowMs; }
    // Past the grace that opens at the first answer.
    void Settle() { Run((settings.graceMinutes + 1) * 60); }
};

TEST(MinerRule, LowForTheWholeWindowFiresAndNotBefore) {
    const struct {
        const char* name;
        int lowSeconds;  // from the first low sample to the last
        std::size_t firings;
    } cases[] = {
        {"9 minutes low", 9 * 60, 0},
        {"10 minutes low", 10 * 60, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Settle();
        rig.total = 12.3e6;
        rig.Run(c.lowSeconds + 10);
        ASSERT_EQ(rig.firings.size(), c.firings);
        if (!c.firings) continue;
        const MinerJudgement& j = rig.firings[0].judgement;
        EXPECT_EQ(j.action, MinerAction::Reset);
        EXPECT_EQ(j.check, MinerCheck::Hashrate);
        EXPECT_EQ(j.reasonLine, "Hashrate 12.3 MH/s below 90 MH/s for 10 minutes!");
        EXPECT_EQ(j.detail, "127.0.0.1:4067");
    }
}

TEST(MinerRule, OneSampleAboveStartsTheCountAgainAndADagBuildSendsNothing) {
    Rig rig;
    rig.Settle();
    rig.total = 10e6;
    rig.Run(9 * 60);
    rig.total = 95e6;  // one sample above
    rig.Run(10);
    rig.total = 10e6;
    rig.Run(10 * 60);
    EXPECT_TRUE(rig.firings.empty());
    rig.Run(10);  // the second spell's tenth minute
    EXPECT_EQ(rig.firings.size(), 1u);

    Rig dag;  // an epoch's DAG build: zero for three minutes
    dag.Settle();
    dag.total = 0;
    dag.Run(3 * 60);
    dag.total = 100e6;
    dag.Run(30 * 60);
    EXPECT_TRUE(dag.firings.empty());
}

TEST(MinerRule, AMinerThatRestartedGetsItsGrace) {
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "its uptime went down" : "its uptime goes on");
        Rig rig;
        rig.Settle();
        if (restarted) rig.RestartMiner();
        rig.total = 0;  // the restarted miner builds its DAG
        rig.Run(12 * 60);
        EXPECT_EQ(rig.firings.size(), restarted ? 0u : 1u);
    }
    // NBMiner's signs: a new start time, or its own restart count risen.
    for (const int sign : {0, 1}) {
        Rig rig;
        MinerReading r;
        r.total = 100e6;
        r.started = 1000;
        r.restarts = 0;
        long long now = 0;
        for (; now < 6 * 60 * 1000; now += kSampleMs) rig.rule.Judge(&r, now, rig.settings);
        (sign == 0 ? r.started : r.restarts) = 5000;
        r.total = 0;
        std::size_t firings = 0;
        for (long long end = now + 12 * 60 * 1000; now < end; now += kSampleMs)
            firings += rig.rule.Judge(&r, now, rig.settings).action != MinerAction::None;
        EXPECT_EQ(firings, 0u) << sign;
    }
}

TEST(MinerRule, OneGpuLowOnASixGpuRig) {
    Rig rig;
    rig.settings.gpuMinimum = Minimum("20 MH/s");
    rig.gpus = {30e6, 30e6, 30e6, 30e6, 30e6, 30e6};
    rig.total = 180e6;
    rig.Settle();
    rig.gpus[3] = 1.9e6;
    rig.total = 151.9e6;  // the total barely moves
    rig.Run(10 * 60 + 10);
    ASSERT_EQ(rig.firings.size(), 1u);
    EXPECT_EQ(rig.firings[0].judgement.check, MinerCheck::Gpu);
    EXPECT_EQ(rig.firings[0].judgement.reasonLine, "GPU 3: 1.9 MH/s below 20 MH/s for 10 minutes!");
}

TEST(MinerRule, SharesThatStopGrowingFireAfterSharesMinutes) {
    const struct {
        const char* name;
        int growEverySamples;  // 0: never again
        std::size_t firings;
    } cases[] = {
        {"frozen", 0, 1},
        {"one share every 20 minutes", 120, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.settings.sharesMinutes = 30;
        rig.Settle();
        rig.sharesGrow = false;
        for (int i = 1; i <= 40 * 6; ++i) {  // 40 minutes, the hashrate fine throughout
            if (c.growEverySamples && i % c.growEverySamples == 0) rig.shares += 1;
            rig.Run(10);
        }
        ASSERT_EQ(rig.firings.size(), c.firings);
        if (!c.firings) continue;
        EXPECT_EQ(rig.firings[0].judgement.check, MinerCheck::Shares);
        EXPECT_EQ(rig.firings[0].judgement.reasonLine, "No share accepted for 30 minutes!");
    }
}

TEST(MinerRule, PercentageModeFollowsTheCurrentAlgorithm) {
    Rig rig;
    rig.settings.minimum = Minimum("80%");
    rig.algorithm = "ethash";
    rig.total = 100e6;
    rig.Run(70 * 60);
    rig.algorithm = "kawpow";  // a switch to a slower algorithm is no drop
    rig.total = 30e6;
    rig.Run(60 * 60);
    EXPECT_TRUE(rig.firings.empty());
    rig.total = 10e6;  // a drop on the new algorithm is
    rig.Run(10 * 60 + 10);
    ASSERT_EQ(rig.firings.size(), 1u);
    EXPECT_EQ(rig.firings[0].judgement.reasonLine, "Hashrate 10 MH/s below 24 MH/s for 10 minutes!");

    // Without the algorithm's name the same switch is a drop, once an hour is known...
    Rig nameless;
    nameless.settings.minimum = Minimum("80%");
    nameless.Run(70 * 60);
    nameless.total = 30e6;
    nameless.Run(10 * 60 + 10);
    EXPECT_EQ(nameless.firings.size(), 1u);
    // ...and before a full hour of samples nothing counts.
    Rig early;
    early.settings.minimum = Minimum("80%");
    early.Run(30 * 60);
    early.total = 10e6;
    early.Run(20 * 60);
    EXPECT_TRUE(early.firings.empty());
}

TEST(MinerRule, TheRestartCommandFirstThenTheResetAfterAGraceAndAFullCount) {
    Rig rig;
    rig.settings.restartCommand = "C:\\miner\\restart.bat";
    rig.Settle();
    rig.total = 5e6;
    rig.Run(10 * 60 + 10);
    ASSERT_EQ(rig.firings.size(), 1u);
    const Rig::Firing restart = rig.firings[0];
    EXPECT_EQ(restart.judgement.action, MinerAction::RestartMiner);
    EXPECT_EQ(restart.judgement.reasonLine, "Hashrate 5 MH/s below 90 MH/s for 10 minutes!");
    EXPECT_EQ(restart.judgement.restartLine, "Miner restarted: C:\\miner\\restart.bat");
    rig.rule.RestartRan(rig.nowMs, rig.settings);
    rig.RestartMiner();  // and it stays low
    rig.Run(15 * 60);   // its grace opened again when its uptime went down, 10 s later
    ASSERT_EQ(rig.firings.size(), 1u);
    rig.Run(10);
    ASSERT_EQ(rig.firings.size(), 2u);
    EXPECT_EQ(rig.firings[1].judgement.action, MinerAction::Reset);
    EXPECT_EQ(rig.firings[1].atMs - restart.atMs, (5 + 10) * 60 * 1000LL + kSampleMs);  // a grace, then a full count

    // A restart held (by a pause) did not run: the next firing asks for it again.
    Rig held;
    held.settings.restartCommand = "restart.bat";
    held.Settle();
    held.total = 5e6;
    held.Run(20 * 60 + 20);
    ASSERT_EQ(held.firings.size(), 2u);
    EXPECT_EQ(held.firings[1].judgement.action, MinerAction::RestartMiner);

    // A restarted miner that ran well for a full count is restarted again when it next fails.
    Rig healed;
    healed.settings.restartCommand = "restart.bat";
    healed.Settle();
    healed.total = 5e6;
    healed.Run(10 * 60 + 10);
    healed.rule.RestartRan(healed.nowMs, healed.settings);
    healed.RestartMiner();
    healed.total = 100e6;
    healed.Run(20 * 60);
    healed.total = 5e6;
    healed.Run(10 * 60 + 10);
    ASSERT_EQ(healed.firings.size(), 2u);
    EXPECT_EQ(healed.firings[1].judgement.action, MinerAction::RestartMiner);
}

TEST(MinerRule, AnApiThatNeverAnsweredWaitsOneThatStoppedCountsAsZero) {
    Rig never;
    never.silent = true;
    never.Run(3 * 60 * 60);
    EXPECT_TRUE(never.firings.empty());
    ASSERT_EQ(never.notes.size(), 1u);
    EXPECT_EQ(never.notes[0],
              "The miner's API at 127.0.0.1:4067 has not answered since start: the hashrate rule waits.");
    EXPECT_FALSE(never.rule.EverAnswered());

    // Something else on the port (a web page): no reading since start, nothing counts.
    Rig elsewhere;
    MinerReading page;
    page.problem = MinerAnswerProblem::NotJson;
    std::vector<std::string> notes;
    for (long long now = kSampleMs; now < 3 * 60 * 60 * 1000LL; now += kSampleMs) {
        MinerJudgement j = elsewhere.rule.Judge(&page, now, elsewhere.settings);
        EXPECT_EQ(j.action, MinerAction::None);
        notes.insert(notes.end(), j.notes.begin(), j.notes.end());
    }
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("cannot be read"), std::string::npos);

    Rig stopped;
    stopped.Settle();
    stopped.silent = true;  // the miner hung: counts as zero once it has been silent for the grace
    stopped.Run(5 * 60 + 10 * 60);
    EXPECT_TRUE(stopped.firings.empty());
    stopped.Run(10);
    ASSERT_EQ(stopped.firings.size(), 1u);
    EXPECT_EQ(stopped.firings[0].judgement.check, MinerCheck::ApiSilent);
    EXPECT_EQ(stopped.firings[0].judgement.reasonLine, "The miner's API at 127.0.0.1:4067 does not answer!");
    EXPECT_FALSE(stopped.rule.ApiUp());
    EXPECT_TRUE(stopped.notes.empty());

    // The rule's grace starts at the first answer, however late.
    Rig late;
    late.silent = true;
    late.Run(60 * 60);
    late.silent = false;
    late.total = 0;
    late.Run(5 * 60 + 9 * 60);
    EXPECT_TRUE(late.firings.empty());
}

TEST(MinerRule, AMissingFigureIsNoReadingForTheGraceThenZero) {
    Rig rig;
    rig.total.reset();  // null until the miner knows it, as XMRig starts
    rig.Run(4 * 60);
    rig.total = 100e6;
    rig.Run(30 * 60);
    EXPECT_TRUE(rig.firings.empty());
    rig.total.reset();  // and now it stays null
    rig.Run(5 * 60 + 10 * 60);
    EXPECT_TRUE(rig.firings.empty());
    rig.Run(10);
    ASSERT_EQ(rig.firings.size(), 1u);
    EXPECT_EQ(rig.firings[0].judgement.reasonLine, "Hashrate 0 MH/s below 90 MH/s for 10 minutes!");
}

// Rates the minimum cannot be held against are not judged at all (a unit missing would
// otherwise read as a figure missing, and so as zero): said once.
TEST(MinerRule, RatesOfAnotherKindOrWithoutAUnitAreNotJudged) {
    const struct {
        const char* name;
        const char* minimum;
        RateKind kind;
        bool unitUnknown;
        std::optional<double> total;
        const char* line;  // the note, or the firing's line
        std::size_t firings;
    } cases[] = {
        {"Sol/s against MH/s", "90 MH/s", RateKind::Sol, false, 12,
         "The miner gives its rates in Sol/s and MinHashrate is in MH/s: they cannot be compared; write MinHashrate "
         "in Sol/s. The rates are not judged.",
         0},
        {"no unit at all", "90 MH/s", RateKind::Hash, true, std::nullopt,
         "The miner's API at 127.0.0.1:4067 gives its rates without a unit: the rates are not judged.", 0},
        {"Sol/s against Sol/s", "90 Sol/s", RateKind::Sol, false, 12, "Hashrate 12 Sol/s below 90 Sol/s for 10 minutes!",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.settings.minimum = Minimum(c.minimum);
        rig.kind = c.kind;
        rig.unitUnknown = c.unitUnknown;
        rig.total = c.total;
        rig.Run(5 * 60 + 10 * 60 + 10);
        ASSERT_EQ(rig.firings.size(), c.firings);
        if (c.firings) {
            EXPECT_EQ(rig.firings[0].judgement.reasonLine, c.line);
            EXPECT_TRUE(rig.notes.empty());
        } else {
            EXPECT_EQ(rig.notes, std::vector<std::string>{c.line});
        }
    }
}

// A CPU or an idle card that never gave a rate since the miner started is left out
// and keeps the others' numbers; a card that gave one and stops counts as low.
TEST(MinerRule, ADeviceThatNeverGaveARateIsLeftOutOneThatStopsCountsAsLow) {
    Rig rig;
    rig.settings.minimum = HashrateMinimum{};
    rig.settings.gpuMinimum = Minimum("20 MH/s");
    rig.gpus = {std::nullopt, 30e6, 30e6, std::nullopt};
    rig.Run(40 * 60);
    EXPECT_TRUE(rig.firings.empty());
    EXPECT_TRUE(rig.rule.GpuLeftOut(0));
    EXPECT_FALSE(rig.rule.GpuLeftOut(1));
    EXPECT_TRUE(rig.rule.GpuLeftOut(3));
    rig.gpus[2].reset();  // the card died
    rig.Run(5 * 60 + 10 * 60 + 10);  // the grace of a figure gone missing, then a full count
    ASSERT_EQ(rig.firings.size(), 1u);
    EXPECT_EQ(rig.firings[0].judgement.check, MinerCheck::Gpu);
    EXPECT_EQ(rig.firings[0].judgement.reasonLine, "GPU 2: 0 MH/s below 20 MH/s for 10 minutes!");
    EXPECT_FALSE(rig.rule.GpuLeftOut(2));
}

TEST(MinerRule, UnreadableAnswersAreSaidOnceASpell) {
    Rig rig;
    MinerReading garbage;
    garbage.problem = MinerAnswerProblem::NotJson;
    const MinerReading good = rig.Reading();
    std::vector<std::string> notes;
    long long now = 0;
    const MinerReading* const answers[] = {&garbage, &garbage, &good, &garbage};
    for (const MinerReading* r : answers) {
        now += kSampleMs;
        const MinerJudgement j = rig.rule.Judge(r, now, rig.settings);
        notes.insert(notes.end(), j.notes.begin(), j.notes.end());
    }
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], "The miner's API at 127.0.0.1:4067 gave an answer that cannot be read: no reading.");
}

TEST(MinerRule, AResetTheDoorHeldIsAskedAgainOnlyAfterAnotherFullCount) {
    Rig rig;
    rig.Settle();
    rig.total = 1e6;
    rig.Run(31 * 60);
    ASSERT_EQ(rig.firings.size(), 3u);
    EXPECT_EQ(rig.firings[1].atMs - rig.firings[0].atMs, 10 * 60 * 1000 + kSampleMs);
    EXPECT_GT(rig.rule.LowSeconds(rig.nowMs), 0);
}

TEST(MinerRule, LinesInBothLanguages) {
    const struct {
        std::string english, chinese;
    } lines[] = {
        {HashrateLowLine("12.3 MH/s", "90 MH/s", 10, kEnglish), HashrateLowLine("12.3 MH/s", "90 MH/s", 10, kChinese)},
        {GpuLowLine(3, "1.9 MH/s", "20 MH/s", 10, kEnglish), GpuLowLine(3, "1.9 MH/s", "20 MH/s", 10, kChinese)},
        {NoSharesLine(30, kEnglish), NoSharesLine(30, kChinese)},
        {ApiSilentLine("127.0.0.1:4067", kEnglish), ApiSilentLine("127.0.0.1:4067", kChinese)},
        {ApiNeverAnsweredLine("127.0.0.1:4067", kEnglish), ApiNeverAnsweredLine("127.0.0.1:4067", kChinese)},
        {ApiUnreadableLine("127.0.0.1:4067", kEnglish), ApiUnreadableLine("127.0.0.1:4067", kChinese)},
        {MinerRestartedLine("restart.bat", kEnglish), MinerRestartedLine("restart.bat", kChinese)},
    };
    EXPECT_EQ(lines[0].english, "Hashrate 12.3 MH/s below 90 MH/s for 10 minutes!");
    EXPECT_EQ(lines[1].english, "GPU 3: 1.9 MH/s below 20 MH/s for 10 minutes!");
    EXPECT_EQ(lines[2].english, "No share accepted for 30 minutes!");
    EXPECT_EQ(lines[3].english, "The miner's API at 127.0.0.1:4067 does not answer!");
    EXPECT_EQ(lines[6].english, "Miner restarted: restart.bat");
    for (const auto& l : lines) {
        EXPECT_NE(l.english, l.chinese);
        EXPECT_TRUE(std::any_of(l.chinese.begin(), l.chinese.end(), [](char c) { return (c & 0x80) != 0; }))
            << "GBK bytes";
    }
    EXPECT_EQ(FormatHashrate(0, "", 0), "0 H/s");
    EXPECT_EQ(FormatHashrate(1234, "", 0), "1.2 kH/s");
    EXPECT_EQ(FormatHashrate(2.3e9, "", 0), "2.3 GH/s");
    EXPECT_EQ(FormatHashrate(151.9e6, "MH/s", 1e6), "152 MH/s");
    EXPECT_EQ(FormatHashrate(1234, "", 0, RateKind::Sol), "1.2 kSol/s");
    EXPECT_EQ(FormatHashrate(2.5, "", 0, RateKind::Graph), "2.5 G/s");
}

}  // namespace
}  // namespace torvik::testing
