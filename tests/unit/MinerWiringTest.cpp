// The miner rule as the program runs it: its keys read from config.inf, the API looked
// at by the worker every 10 s, the restart command and the reset through the door, and
// what the status command and the metrics show. The process on fakes, one second at a
// time, each look's answer taken before the next second.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "FakeClock.h"
#include "LinkedProcess.h"
#include "supervision/MinerProbe.h"
#include "supervision/MinerTexts.h"
#include "supervision/MinerWatch.h"
#include "supervision/ResetHistory.h"

namespace torvik::testing {
namespace {

// A T-Rex answer: two GPUs, the total, the shares and the uptime.
std::string TrexAnswer(double mhs, double shares = 10, double uptime = 100) {
    const std::string half = std::to_string(static_cast<long long>(mhs * 1e6 / 2));
    return "{\"hashrate\":" + std::to_string(static_cast<long long>(mhs * 1e6)) + ",\"gpus\":[{\"hashrate\":" + half +
           "},{\"hashrate\":" + half + "}],\"accepted_count\":" + std::to_string(static_cast<long long>(shares)) +
           ",\"uptime\":" + std::to_string(static_cast<long long>(uptime)) + "}";
}

const char* const kRig = "MinerApi=trex;MinHashrate=50 MH/s;HashrateMinutes=2;MinerGraceMinutes=0;language=0;";

struct Rig : LinkedProcess {
    explicit Rig(const std::string& config, const std::string& answer = TrexAnswer(10))
        : LinkedProcess(config, "") {
        if (!answer.empty()) minerApi.AnswerWith(answer);
    }
    // Seconds of the tick, each followed by the look it handed over, taken.
    void Run(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            Seconds(1);
            SettleWorkers();
        }
    }
    // What the status command prints now.
    std::string Status() {
        ScriptExchange status{{"/status"}, {}, {}};
        DialogEvent event{MessageKind::ScriptCommand, 0, 0, 0};
        event.script = &status;
        window.Dispatch(event);
        return status.output;
    }
    std::size_t Count(const std::string& line) {
        const std::string log = Log();
        std::size_t n = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    }
    // The log's lines from the first that holds `line`, two of them.
    std::string TwoLinesFrom(const std::string& line) {
        const std::string log = Log();
        const std::size_t at = log.find(line);
        if (at == std::string::npos) return "";
        const std::size_t second = log.find("\r\n", at);
        const std::size_t end = log.find("\r\n", second + 2);
        return log.substr(log.rfind(": ", at) + 2, end - log.rfind(": ", at) - 2);
    }
};

const std::string kLow = "Hashrate 10 MH/s below 50 MH/s for 2 minutes!";

TEST(MinerWiring, ALowHashrateIsResetThroughTheDoorAndRecordedAsTheMinersCause) {
    Rig rig(kRig);
    rig.Run(115);
    EXPECT_EQ(rig.Resets(), 0u) << rig.Log();
    rig.Run(15);
    EXPECT_EQ(rig.Resets(), 1u) << rig.Log();
    EXPECT_NE(rig.Log().find(kLow + "\r\n[ "), std::string::npos) << rig.Log();
    EXPECT_EQ(rig.Count(kLow), 1u);
    EXPECT_NE(rig.TwoLinesFrom(kLow).find("Reboot the system!"), std::string::npos) << rig.Log();
    const std::string history = ScratchFolder::Read(kResetHistoryFile);
    EXPECT_NE(history.find("\tminer\t127.0.0.1:4067\r\n"), std::string::npos) << history;
    EXPECT_EQ(rig.state().counters.resetCommands[static_cast<int>(ResetCause::Miner)], 1u);

    // One look every 10 s, at the preset's address, bounded in time and size.
    const auto calls = rig.minerApi.Calls();
    ASSERT_GE(calls.size(), 13u);
    EXPECT_LE(calls.size(), 14u);
    for (const auto& call : calls) {
        EXPECT_FALSE(call.raw);
        EXPECT_EQ(call.host + ":" + std::to_string(call.port) + call.what, "127.0.0.1:4067/summary");
        EXPECT_EQ(call.timeoutMs, 2000u);
        EXPECT_EQ(call.maxBytes, 1024u * 1024u);
    }
}

TEST(MinerWiring, AHealthyRigIsNeverReset) {
    Rig rig(kRig, TrexAnswer(60));
    rig.Run(600);
    EXPECT_EQ(rig.Resets(), 0u) << rig.Log();
    EXPECT_EQ(rig.Log().find("Hashrate"), std::string::npos) << rig.Log();
}

// The restart command runs first, uncounted by the reset limit: with a limit of one
// reset the reset that follows still goes out. Without it, the restart would be
// asked again and again and the PC never reset.
TEST(MinerWiring, TheRestartCommandComesFirstAndTheLimitDoesNotCountIt) {
    Rig rig(std::string(kRig) + "MinerRestart=C:\\rig\\restart.bat --now;ResetLimit=1;ResetLimitHours=24;");
    rig.Run(130);
    ASSERT_EQ(rig.launcher.launched, std::vector<std::string>{"C:\\rig\\restart.bat --now"}) << rig.Log();
    EXPECT_EQ(rig.Resets(), 0u);
    EXPECT_NE(rig.Log().find(kLow + "\r\n[ "), std::string::npos) << rig.Log();
    EXPECT_NE(rig.TwoLinesFrom(kLow).find("Miner restarted: C:\\rig\\restart.bat --now"), std::string::npos)
        << rig.Log();
    EXPECT_EQ(ScratchFolder::Read(kResetHistoryFile), "");

    rig.Run(130);  // the restarted miner's grace (none here) and another full count
    EXPECT_EQ(rig.launcher.launched.size(), 1u);
    EXPECT_EQ(rig.Resets(), 1u) << rig.Log();
    EXPECT_EQ(rig.Log().find("Reset limit reached"), std::string::npos) << rig.Log();
}

TEST(MinerWiring, ACommandThatWillNotStartIsSaidAndTheNextFiringResets) {
    Rig rig(std::string(kRig) + "MinerRestart=restart.bat;");
    rig.launcher.starts = false;
    rig.Run(130);
    EXPECT_NE(rig.Log().find("The miner's restart command could not be started: restart.bat"), std::string::npos)
        << rig.Log();
    EXPECT_EQ(rig.Log().find("Miner restarted:"), std::string::npos);
    rig.Run(130);
    EXPECT_EQ(rig.Resets(), 1u) << rig.Log();
}

// A service with no one logged on has no session to restart the miner in: it says so
// once, and the rule goes on as if the restart had run, to the reset at its next firing.
TEST(MinerWiring, WithNoOneLoggedOnTheRestartIsSkippedOnceAndTheNextFiringResets) {
    Rig rig(std::string(kRig) + "MinerRestart=restart.bat;");
    rig.launcher.noOneLoggedOn = true;
    rig.Run(130);
    const std::string skipped = "No one is logged on: the miner's restart command is skipped.";
    EXPECT_EQ(rig.Count(skipped), 1u) << rig.Log();
    EXPECT_EQ(rig.Log().find("Miner restarted:"), std::string::npos);
    EXPECT_EQ(rig.Log().find("could not be started"), std::string::npos);
    EXPECT_EQ(rig.Resets(), 0u);
    rig.Run(130);
    EXPECT_EQ(rig.Resets(), 1u) << rig.Log();
    EXPECT_EQ(rig.Count(skipped), 1u) << rig.Log();
}

// A pause holds the restart as it holds a reset: nothing runs, nothing is sent; the
// rule asks again once the pause is over.
TEST(MinerWiring, APauseHoldsTheRestartAndTheReset) {
    Rig rig(std::string(kRig) + "MinerRestart=restart.bat;");
    rig.window.supervisor().StartPause(30);
    rig.Run(600);
    EXPECT_TRUE(rig.launcher.launched.empty()) << rig.Log();
    EXPECT_EQ(rig.Resets(), 0u);
    EXPECT_GE(rig.Count(kLow), 2u) << rig.Log();  // said at each firing

    rig.window.supervisor().EndPause("Resumed.");
    rig.Run(130);
    EXPECT_EQ(rig.launcher.launched.size(), 1u) << rig.Log();
    rig.Run(130);
    EXPECT_EQ(rig.Resets(), 1u) << rig.Log();
}

TEST(MinerWiring, AnApiThatNeverAnsweredWaitsAndOneThatStoppedResets) {
    const std::string config = "MinerApi=trex;MinHashrate=50 MH/s;HashrateMinutes=2;MinerGraceMinutes=1;language=0;";
    const std::string never =
        "The miner's API at 127.0.0.1:4067 has not answered since start: the hashrate rule waits.";
    {
        Rig rig(config, "");
        rig.Run(600);
        EXPECT_EQ(rig.Resets(), 0u) << rig.Log();
        EXPECT_EQ(rig.Count(never), 1u) << rig.Log();
    }
    {
        Rig rig(config, TrexAnswer(60));
        rig.Run(100);
        rig.minerApi.Silent();
        rig.Run(185);  // the grace, then a full count
        EXPECT_EQ(rig.Resets(), 1u) << rig.Log();
        EXPECT_NE(rig.TwoLinesFrom("The miner's API at 127.0.0.1:4067 does not answer!").find("Reboot the system!"),
                  std::string::npos)
            << rig.Log();
        EXPECT_EQ(rig.Count(never), 0u);
    }
}

// An XMRig answer: the total in H/s over three spans, the shares and the uptime.
std::string XmrigAnswer(double hs) {
    const std::string h = std::to_string(static_cast<long long>(hs));
    return "{\"hashrate\":{\"total\":[" + h + "," + h + "," + h +
           "]},\"results\":{\"shares_good\":10},\"uptime\":100,\"algo\":\"rx/0\"}";
}

const char* const kXmrig = "MinerApi=xmrig@127.0.0.1:18080;MinHashrate=1000 H/s;HashrateMinutes=2;"
                           "MinerGraceMinutes=0;MinerRestart=restart.bat;language=0;";

// An API that answers without figures before it ever gave any (a token it wants,
// another program on its port) is a setting to mend: said once, never a restart or a reset.
TEST(MinerWiring, AnApiThatRefusesFromTheFirstLookIsSaidOnceAndResetsNothing) {
    const struct {
        const char* name;
        int status;
        const char* body;
        const char* line;
    } cases[] = {
        {"a token it wants", 401, R"({"status":401,"error":"Unauthorized"})",
         "http://127.0.0.1:18080 refuses to answer (401): give Torvik the API's access token (MinerApiToken=) or "
         "turn the token off"},
        {"another program's page", 404, R"({"error":"not found"})", "http://127.0.0.1:18080 has no /2/summary: check MinerApi="},
        {"an answer without figures", 200, R"({"id":"rig","version":"6.21"})",
         "http://127.0.0.1:18080 answers without the miner's figures (200): check MinerApi="},
        {"a server error", 500, R"({"hashrate":{"total":[5000]}})",
         "http://127.0.0.1:18080 answers without the miner's figures (500): check MinerApi="},
        {"a figure out of range", 200, R"({"hashrate":{"total":[1e308]}})",
         "http://127.0.0.1:18080 answers without the miner's figures (200): check MinerApi="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(kXmrig, "");
        rig.minerApi.AnswerWith(c.body, c.status);
        rig.Run(600);  // far past the grace and the window
        EXPECT_EQ(rig.Resets(), 0u) << rig.Log();
        EXPECT_TRUE(rig.launcher.launched.empty()) << rig.Log();
        EXPECT_EQ(rig.Count(c.line), 1u) << rig.Log();
        EXPECT_EQ(rig.Count("Hashrate"), 0u) << rig.Log();
        EXPECT_TRUE(rig.window.supervisor().miner().rule().Refused());
    }
    Rig unreadable(kXmrig, "");
    unreadable.minerApi.AnswerUnreadable();
    unreadable.Run(600);
    EXPECT_EQ(unreadable.Resets(), 0u) << unreadable.Log();
    EXPECT_EQ(unreadable.Count("The miner's API at 127.0.0.1:18080 gave an answer that cannot be read: no reading."), 1u)
        << unreadable.Log();
}

// Once figures were read, a refusal is still a setting to mend, while an API that fails
// (503) or falls silent is a miner in trouble: restarted, then the PC reset.
TEST(MinerWiring, AfterFiguresARefusalResetsNothingWhileA503OrSilenceRestartsThenResets) {
    const std::string refused = "http://127.0.0.1:18080 refuses to answer (401)";
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "503");
        Rig rig(kXmrig, XmrigAnswer(1500));
        rig.Run(60);
        rig.minerApi.AnswerWith(R"({"status":401,"error":"Unauthorized"})", 401);
        rig.Run(600);
        EXPECT_EQ(rig.Resets(), 0u) << rig.Log();
        EXPECT_TRUE(rig.launcher.launched.empty()) << rig.Log();
        EXPECT_EQ(rig.Count(refused), 1u) << rig.Log();

        if (silent)
            rig.minerApi.Silent();
        else
            rig.minerApi.AnswerWith(R"({"error":"busy"})", 503);
        rig.Run(130);
        EXPECT_EQ(rig.launcher.launched.size(), 1u) << rig.Log();
        rig.Run(130);
        EXPECT_EQ(rig.Resets(), 1u) << rig.Log();
        const std::string silentLine = "The miner's API at 127.0.0.1:18080 does not answer!";
        EXPECT_EQ(rig.Count(silentLine), 2u) << rig.Log();
        EXPECT_LT(rig.Log().rfind(silentLine), rig.Log().rfind("Reboot the system!")) << rig.Log();
    }
}

// The access token goes with every look and nowhere else: not the log, the status
// command, the metrics or the owner's messages.
TEST(MinerWiring, TheAccessTokenGoesWithEachLookAndIsShownNowhere) {
    const std::string token = "Zq7-secret.T0ken";
    Rig rig(std::string(kXmrig) + "MinerApiToken=" + token + ";metrics=127.0.0.1:9100;NotifyUrl=http://127.0.0.1:9/hook;",
            XmrigAnswer(1500));
    rig.Run(30);
    rig.minerApi.AnswerWith(R"({"status":403,"error":"Forbidden"})", 403);  // said to the owner
    rig.Run(30);
    rig.minerApi.AnswerWith(XmrigAnswer(100));
    rig.Run(270);
    EXPECT_EQ(rig.Resets(), 1u) << rig.Log();
    EXPECT_EQ(rig.Count("Hashrate 100 H/s below 1000 H/s for 2 minutes!"), 2u) << rig.Log();
    const auto calls = rig.minerApi.Calls();
    ASSERT_FALSE(calls.empty());
    for (const auto& call : calls) EXPECT_EQ(call.token, token);

    const std::string status = rig.Status();
    EXPECT_NE(status.find("Miner: 127.0.0.1:18080 answers; access token set; hashrate 100 H/s"),
              std::string::npos)
        << status;
    rig.SettleWorkers();
    std::string told;
    for (const auto& post : rig.post.posts()) told += post.body;
    EXPECT_NE(told.find("refuses to answer (403)"), std::string::npos) << told;
    const std::string metrics = rig.metrics.published;
    EXPECT_NE(metrics.find("torvik_miner_api_status 200\n"), std::string::npos) << metrics;
    for (const std::string& text : {rig.Log(), status, metrics, told})
        EXPECT_EQ(text.find("Zq7"), std::string::npos) << text;
}

TEST(MinerWiring, KeysThatCannotBeUsedAreSaidOnceAndNothingIsAsked) {
    Rig rig("MinerApi=nosuchminer;MinHashrate=50 MH/s;language=0;");
    rig.Run(60);
    EXPECT_EQ(rig.Count(MinerKeyErrorLine(MinerKeyError::UnknownPreset, kEnglish)), 1u) << rig.Log();
    EXPECT_TRUE(rig.minerApi.Calls().empty());
}

TEST(MinerWiring, StatusAndMetricsShowTheLastReading) {
    Rig rig(std::string(kRig) + "metrics=127.0.0.1:9100;SharesMinutes=30;", TrexAnswer(60, 120));
    const std::string before = rig.Status();
    EXPECT_NE(before.find("Miner: 127.0.0.1:4067 does not answer; no reading yet\r\n"), std::string::npos)
        << before;

    rig.Run(14);  // looks at 1 s and 11 s
    const std::string after = rig.Status();
    EXPECT_NE(after.find("Miner: 127.0.0.1:4067 answers; hashrate 60 MH/s; GPU 0 30 MH/s, GPU 1 30 MH/s; "
                                "shares 120; read 3 s ago\r\n"),
              std::string::npos)
        << after;
    const std::string& text = rig.metrics.published;
    for (const char* sample : {"torvik_miner_api_up 1\n", "torvik_miner_hashrate 60000000\n",
                               "torvik_miner_gpu_hashrate{gpu=\"0\"} 30000000\n",
                               "torvik_miner_gpu_hashrate{gpu=\"1\"} 30000000\n", "torvik_miner_accepted_shares 120\n",
                               "torvik_miner_low_seconds 0\n"})
        EXPECT_NE(text.find(sample), std::string::npos) << sample << text;

    rig.minerApi.AnswerWith(TrexAnswer(10, 120));
    rig.Run(30);
    EXPECT_NE(rig.metrics.published.find("torvik_miner_low_seconds 2"), std::string::npos) << rig.metrics.published;
}

// BzMiner lists a CPU and idle cards beside the GPUs: the status command shows each in
// its place, and which are left out of the per-GPU check.
TEST(MinerWiring, StatusShowsTheDevicesLeftOut) {
    Rig rig("MinerApi=bzminer;MinHashrate=1 GH/s;MinGpuHashrate=500 MH/s;HashrateMinutes=2;MinerGraceMinutes=0;"
            "language=0;",
            R"({"uptime_s":600,"pools":[{"algorithm":"kaspa","valid_solutions":9}],"devices":[)"
            R"({"name":"CPU","hashrate":[],"valid_solutions":[]},{"hashrate":[1.1e9],"valid_solutions":[5]},)"
            R"({"hashrate":[1.2e9],"valid_solutions":[4]}]})");
    rig.Run(300);
    EXPECT_EQ(rig.Resets(), 0u) << rig.Log();
    const std::string status = rig.Status();
    EXPECT_NE(status.find("hashrate 2.3 GH/s; GPU 0 left out, GPU 1 1.1 GH/s, GPU 2 1.2 GH/s; shares 9"),
              std::string::npos)
        << status;
}

TEST(MinerWiring, NoMinerKeysNoMinerMetrics) {
    Rig rig("metrics=127.0.0.1:9100;language=0;");
    rig.Run(12);
    EXPECT_EQ(rig.metrics.published.find("torvik_miner"), std::string::npos) << rig.metrics.published;
    EXPECT_TRUE(rig.minerApi.Calls().empty());
}

// An API that accepts and never answers: the client's call is out until aborted.
class HangingClient : public MinerApiClient {
public:
    Answer Get(const std::string&, int, const std::string&, const std::string&, unsigned, std::size_t) override { return Hang(); }
    Answer Request(const std::string&, int, const std::string&, unsigned, std::size_t) override { return Hang(); }
    void Abort() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++aborts;
        if (abortEnds) released_ = true;
        changed_.notify_all();
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int Aborts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return aborts;
    }
    int Calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls;
    }
    bool abortEnds = true;

private:
    Answer Hang() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++calls;
        changed_.wait(lock, [this] { return released_; });
        released_ = false;
        return {true, 200, true, "{}"};
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    int aborts = 0;
    int calls = 0;
};

TEST(MinerProbe, ALookStillOutAtItsDeadlineIsAbortedAndAnswersAsNone) {
    FakeClock clock;
    HangingClient client;
    client.abortEnds = false;  // a call the platform cannot end at once
    MinerProbe probe(client, clock);
    MinerEndpoint api;
    api.host = "127.0.0.1";
    api.port = 4067;
    ASSERT_TRUE(probe.Start(api));
    clock.ms += MinerProbe::kGiveUpMs - 1;
    EXPECT_FALSE(probe.Poll());
    clock.ms += 1;
    const auto answer = probe.Poll();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->answered);
    EXPECT_EQ(client.Aborts(), 1);
    // No second look beside the one still out.
    EXPECT_TRUE(probe.Stuck());
    EXPECT_FALSE(probe.Start(api));
    client.Release();
    while (probe.InFlight()) std::this_thread::yield();
    EXPECT_FALSE(probe.Poll());  // its late answer is not given: the look already answered
    EXPECT_TRUE(probe.Start(api));
    client.Release();
}

// An API that accepts and hangs in a call the platform cannot end: each 10 s counts
// as a look without an answer, and no second call starts beside the one out.
TEST(MinerWatch, AHangingLookCountsAsNoAnswerEveryTenSeconds) {
    FakeClock clock;
    HangingClient client;
    client.abortEnds = false;
    MinerWatch watch(client, clock);
    Settings settings;
    settings.minerApi = "trex";
    settings.minHashrate = "50 MH/s";
    settings.hashrateMinutes = 2;
    settings.language = kEnglish;
    ASSERT_EQ(watch.Configure(settings), "");
    int judged = 0;
    for (int second = 0; second < 60; ++second) {
        if (watch.EverySecond()) ++judged;
        for (int half = 0; half < 2; ++half) {
            clock.ms += 500;
            if (watch.TakeAnswer()) ++judged;
        }
    }
    EXPECT_EQ(judged, 6);  // the look given up on at 2.5 s, then one at each 10 s after
    EXPECT_FALSE(watch.rule().ApiUp());
    while (client.Calls() == 0) std::this_thread::yield();
    EXPECT_EQ(client.Calls(), 1);
    client.Release();
}

}  // namespace
}  // namespace torvik::testing
