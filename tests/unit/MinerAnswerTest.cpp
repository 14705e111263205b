// The miner's API answers: each known miner's answer read through its preset, the
// path syntax, and hostile answers that must give no reading and never a crash.
// The fixtures follow each miner's documented answer: T-Rex's API wiki (/summary);
// the field names the miners' answers carry as rig tools read them (XMRig's
// /2/summary, lolMiner's /summary in its older Session/GPUs and newer Algorithms
// form, NBMiner's /api/v1/status, GMiner's /stat, TeamRedMiner's summary+devs,
// SRBMiner-MULTI's /, BzMiner's /status).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "supervision/JsonPath.h"
#include "supervision/MinerAnswer.h"
#include "supervision/MinerPresets.h"
#include "supervision/MinerSettings.h"

namespace torvik::testing {
namespace {

// Builds an endpoint the way settings are read, through ReadMinerKeys, from a miner value that is
// a bare preset name, a name@address, or an http URL used with a path and optional request text. A
// rejected value fails the test, but the helper still returns whatever setup.api holds.
MinerEndpoint Api(const std::string& minerApi, const std::string& path = "", const std::string& request = "") {
    MinerKeys keys;
    keys.api = minerApi;
    keys.path = path;
    keys.request = request;
    MinerSetup setup;
    // EXPECT rather than ASSERT, since a gtest fatal assertion can only sit in a function
    // returning void.
    EXPECT_EQ(ReadMinerKeys(keys, setup), MinerKeyError::None) << minerApi;
    return setup.api;
}

using Gpus = std::vector<std::optional<double>>;

// One preset answer and what its reading must hold: nullopt means the figure must be absent, gpus
// lists devices in their order, and kind defaults to Hash so only the Sol and Graph cases set it.
struct PresetCase {
    const char* name;
    const char* minerApi;
    std::string answer;
    std::optional<double> total;
    Gpus gpus;
    std::optional<double> accepted;
    std::optional<double> uptime;
    std::optional<double> started;
    std::optional<double> restarts;
    const char* algorithm;
    RateKind kind = RateKind::Hash;
};

void ExpectFigure(const std::optional<double>& got, const std::optional<double>& want, const char* what) {
    // Presence must match before the value is looked at; a failed ASSERT here returns only from
    // this helper, and the caller goes on.
    ASSERT_EQ(got.has_value(), want.has_value()) << what;
    if (want) {
        // The tolerance is relative, one part in 10^12 of the expected value, to absorb scaling by
        // a unit: 180.5 times 1e6 need not come out exactly 180500000. An expected 0 leaves a
        // tolerance of 0, so zero must be exact.
        EXPECT_NEAR(*got, *want, *want * 1e-12) << what;
    }
}

// Each answer is read with only the preset's own paths. Rates come out in base units: Mh/s
// multiplies by 1e6, so 180.5 becomes 180.5e6; the figures under KHS 30s multiply by 1e3, so
// 25000.5 gives 25000500. Unit names match in any case, KH/S included, while Sol/s and g/s figures
// stay unscaled and set the rate kind instead.
TEST(MinerAnswer, EachPresetReadsItsMinersDocumentedAnswer) {
    using std::nullopt;
    // Where no total is given, the devices are summed: speeds 17 and 19 give 36, and shares 3 and
    // 1 give 4. Keys gpu0, gpu1, gpu10, gpu2 are taken in number order, giving 10, 11, 12, 20,
    // with the total key left out, and now wins over the GPUs' 53. A null total or an answer
    // without a unit gives no rate while other figures still read. Reading stops at a NUL, and a
    // device with an empty rate list keeps its slot as absent and adds nothing: 1.1e9 + 1.2e9 is
    // 2.3e9.
    const PresetCase cases[] = {
        {"T-Rex", "trex",
         R"({"accepted_count":120,"algorithm":"ethash","gpus":[{"device_id":0,"hashrate":30123456},)"
         R"({"device_id":1,"hashrate":29000000}],"hashrate":59123456,"rejected_count":0,"uptime":3600})",
         59123456, {30123456, 29000000}, 120, 3600, nullopt, nullopt, "ethash"},
        {"XMRig: the top uptime, not the connection's", "xmrig@127.0.0.1:8080",
         R"({"uptime":7200,"algo":"rx/0","hashrate":{"total":[5012.5,5001.2,null],"highest":5100.3},)"
         R"("results":{"shares_good":42,"shares_total":43},"connection":{"uptime":100}})",
         5012.5, {}, 42, 7200, nullopt, nullopt, "rx/0"},
        {"XMRig before its first measurement: null is no reading", "xmrig@127.0.0.1:8080",
         R"({"uptime":5,"algo":"rx/0","hashrate":{"total":[null,null,null]},"results":{"shares_good":0}})",
         nullopt, {}, 0, 5, nullopt, nullopt, "rx/0"},
        {"lolMiner, newer: Algorithms with its unit", "lolminer@127.0.0.1:8020",
         R"({"Software":"lolMiner 1.76","Session":{"Uptime":1800},"Algorithms":[{"Algorithm":"Ethash",)"
         R"("Performance_Unit":"Mh/s","Total_Performance":180.5,"Worker_Performance":[60.2,60.1,60.2],)"
         R"("Total_Accepted":77}]})",
         180.5e6, {60.2e6, 60.1e6, 60.2e6}, 77, 1800, nullopt, nullopt, "Ethash"},
        {"lolMiner, older: Session and GPUs", "lolminer@127.0.0.1:8020",
         R"({"Software":"lolMiner 1.20","Mining":{"Algorithm":"Ethash"},"Session":{"Uptime":900,"Accepted":10,)"
         R"("Performance_Summary":90.3,"Performance_Unit":"mh/s"},"GPUs":[{"Index":0,"Performance":45.1},)"
         R"({"Index":1,"Performance":45.2}]})",
         90.3e6, {45.1e6, 45.2e6}, 10, 900, nullopt, nullopt, "Ethash"},
        {"lolMiner without a unit: no hashrate", "lolminer@127.0.0.1:8020",
         R"({"Session":{"Uptime":900,"Accepted":10,"Performance_Summary":90.3},"GPUs":[{"Performance":45.1}]})",
         nullopt, {}, 10, 900, nullopt, nullopt, ""},
        {"NBMiner: start time and own restarts", "nbminer@127.0.0.1:22333",
         R"({"miner":{"devices":[{"id":0,"hashrate_raw":31000000.5},{"id":1,"hashrate_raw":30000000}],)"
         R"("total_hashrate_raw":61000000.5},"start_time":1700000000,"reboot_times":2,)"
         R"("stratum":{"accepted_shares":55,"algorithm":"ethash"}})",
         61000000.5, {31000000.5, 30000000}, 55, nullopt, 1700000000, 2, "ethash"},
        {"GMiner: no total, the devices summed", "gminer@127.0.0.1:3333",
         R"({"uptime":376,"algorithm":"Equihash 144,5","speed_unit":"Sol/s","total_accepted_shares":4,)"
         R"("devices":[{"gpu_id":0,"speed":17,"accepted_shares":3},{"gpu_id":1,"speed":19,"accepted_shares":1}]})",
         36, {17, 19}, 4, 376, nullopt, nullopt, "Equihash 144,5", RateKind::Sol},
        {"GMiner 1.x: no unit and no total of shares, the devices' shares summed", "gminer@127.0.0.1:3333",
         R"({"uptime":90,"algorithm":"Ethash",)"
         R"("devices":[{"gpu_id":0,"speed":30100000,"accepted_shares":3},{"gpu_id":1,"speed":29900000,"accepted_shares":1}]})",
         60000000, {30100000, 29900000}, 4, 90, nullopt, nullopt, "Ethash"},
        {"TeamRedMiner: each reply an object, kH/s, ends with a NUL", "teamredminer",
         std::string(R"({"summary":{"STATUS":[{"STATUS":"S"}],"SUMMARY":[{"Elapsed":5000,"KHS 30s":25000.5,)"
                     R"("Accepted":300}]},"devs":{"STATUS":[{"STATUS":"S"}],"DEVS":[{"GPU":0,"KHS 30s":12500.25},)"
                     R"({"GPU":1,"KHS 30s":12500.25}]}})") +
             std::string(1, '\0'),
         25000500, {12500250, 12500250}, 300, 5000, nullopt, nullopt, ""},
        {"TeamRedMiner: each reply an array of one, read to the NUL", "teamredminer",
         std::string(R"({"summary":[{"STATUS":[{"STATUS":"S"}],"SUMMARY":[{"Elapsed":60,"KHS 30s":900,)"
                     R"("Accepted":2}],"id":1}],"devs":[{"STATUS":[{"STATUS":"S"}],"DEVS":[{"GPU":0,"KHS 30s":900}],)"
                     R"("id":1}]})") +
             std::string(1, '\0') + "garbage after the NUL",
         900000, {900000}, 2, 60, nullopt, nullopt, ""},
        {"SRBMiner-MULTI: gpu0..gpu10 in their order, the total member left out", "srbminer",
         R"({"miner_version":"2.4.5","mining_time":4000,"algorithms":[{"name":"kawpow","hashrate":{"now":61000000,)"
         R"("gpu":{"gpu0":10,"gpu1":11,"gpu10":20,"gpu2":12,"total":53}},"shares":{"accepted":12}}]})",
         61000000, {10, 11, 12, 20}, 12, 4000, nullopt, nullopt, "kawpow"},
        {"SRBMiner-MULTI without now: the GPUs' total", "srbminer",
         R"({"mining_time":60,"algorithms":[{"name":"kawpow","hashrate":{"gpu":{"gpu0":30,"gpu1":31,"total":61}},)"
         R"("shares":{"accepted":1}}]})",
         61, {30, 31}, 1, 60, nullopt, nullopt, "kawpow"},
        {"BzMiner: no total, the devices summed", "bzminer",
         R"({"uptime_s":600,"pools":[{"algorithm":"kaspa","valid_solutions":9}],)"
         R"("devices":[{"hashrate":[1.1e9],"valid_solutions":[5]},{"hashrate":[1.2e9],"valid_solutions":[4]}]})",
         2.3e9, {1.1e9, 1.2e9}, 9, 600, nullopt, nullopt, "kaspa"},
        {"BzMiner with a CPU and an idle card: each keeps its place, the total is the cards'", "bzminer",
         R"({"uptime_s":600,"pools":[{"algorithm":"kaspa","valid_solutions":9}],"devices":[)"
         R"({"name":"CPU","hashrate":[],"valid_solutions":[]},{"hashrate":[1.1e9],"valid_solutions":[5]},)"
         R"({"hashrate":[1.2e9],"valid_solutions":[4]},{"name":"idle","hashrate":[],"valid_solutions":[]}]})",
         2.3e9, {nullopt, 1.1e9, 1.2e9, nullopt}, 9, 600, nullopt, nullopt, "kaspa"},
        {"lolMiner in Sol/s, its unit in lower case", "lolminer@127.0.0.1:8020",
         R"({"Session":{"Uptime":60},"Algorithms":[{"Algorithm":"Equihash 125/4","Performance_Unit":"sol/s",)"
         R"("Total_Performance":120.5,"Worker_Performance":[60.25,60.25],"Total_Accepted":3}]})",
         120.5, {60.25, 60.25}, 3, 60, nullopt, nullopt, "Equihash 125/4", RateKind::Sol},
        {"lolMiner in graphs", "lolminer@127.0.0.1:8020",
         R"({"Session":{"Uptime":60},"Algorithms":[{"Algorithm":"Cuckatoo32","Performance_Unit":"g/s",)"
         R"("Total_Performance":1.5,"Worker_Performance":[1.5],"Total_Accepted":3}]})",
         1.5, {1.5}, 3, 60, nullopt, nullopt, "Cuckatoo32", RateKind::Graph},
        {"lolMiner in kH/s written in capitals", "lolminer@127.0.0.1:8020",
         R"({"Session":{"Uptime":60},"Algorithms":[{"Algorithm":"Autolykos2","Performance_Unit":"KH/S",)"
         R"("Total_Performance":2.5,"Worker_Performance":[2.5],"Total_Accepted":3}]})",
         2500, {2500}, 3, 60, nullopt, nullopt, "Autolykos2"},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MinerReading r = ReadMinerAnswer(c.answer, Api(c.minerApi));
        // Read() is expected to hold in every case, even those whose total is absent, such as the
        // one without a unit.
        ASSERT_TRUE(r.Read());
        ExpectFigure(r.total, c.total, "total");
        // Fatal on a size mismatch, so the loop below never indexes past r.gpus.
        ASSERT_EQ(r.gpus.size(), c.gpus.size());
        for (std::size_t i = 0; i < c.gpus.size(); ++i) ExpectFigure(r.gpus[i], c.gpus[i], "gpu");
        ExpectFigure(r.accepted, c.accepted, "accepted");
        ExpectFigure(r.uptime, c.uptime, "uptime");
        ExpectFigure(r.started, c.started, "started");
        ExpectFigure(r.restarts, c.restarts, "restarts");
        EXPECT_EQ(r.algorithm, c.algorithm);
        EXPECT_EQ(r.rateKind, c.kind);
    }
}

// Every built-in preset, as MinerPresets lists them with their count, must have paths that parse;
// an empty path text is valid syntax, as PathSyntax shows, but the total path must name something.
TEST(MinerAnswer, EveryPresetsPathsRead) {
    std::size_t count = 0;
    const MinerPreset* presets = MinerPresets(count);
    ASSERT_GT(count, 0u);
    for (std::size_t i = 0; i < count; ++i) {
        const MinerPreset& p = presets[i];
        SCOPED_TRACE(p.name);
        JsonPath path;
        // One JsonPath is reused, so after this loop it holds whichever text was parsed last.
        for (const char* text : {p.total, p.gpus, p.accepted, p.uptime, p.started, p.restarts, p.algorithm, p.unit})
            EXPECT_TRUE(ParseJsonPath(text, path)) << text;
        // The total path is parsed again so Empty() is asked of that path and not of the last one
        // in the loop.
        ASSERT_TRUE(ParseJsonPath(p.total, path));
        EXPECT_FALSE(path.Empty());
    }
}

// A user path with [*] matches many values: the total is their sum, 5 + 7 = 12, and each match
// becomes one GPU, in order.
TEST(MinerAnswer, AUrlsPathSumsAListAndTakesItPerGpu) {
    const MinerEndpoint listed = Api("http://127.0.0.1:9000/stats", "rigs[0].cards[*].rate");
    MinerReading r = ReadMinerAnswer(R"({"rigs":[{"cards":[{"rate":5},{"rate":7}]}]})", listed);
    ASSERT_TRUE(r.total);
    EXPECT_EQ(*r.total, 12);
    ASSERT_EQ(r.gpus.size(), 2u);
    EXPECT_EQ(*r.gpus[1], 7);
    // One card that gives no number leaves the total unknown, not smaller.
    r = ReadMinerAnswer(R"({"rigs":[{"cards":[{"rate":5},{"rate":"n/a"}]}]})", listed);
    // Even though 5 is known, the sum is absent, and the card without a number keeps its slot as
    // absent.
    EXPECT_FALSE(r.total);
    ASSERT_EQ(r.gpus.size(), 2u);
    EXPECT_TRUE(r.gpus[0]);
    EXPECT_FALSE(r.gpus[1]);

    // Alternatives split by | are tried left to right: data.speed is missing, so speed gives 3,
    // and a path that matches one value yields no GPU list.
    const MinerEndpoint single = Api("http://127.0.0.1:9000/", "data.speed | speed");
    r = ReadMinerAnswer(R"({"speed":3})", single);
    ASSERT_TRUE(r.total);
    EXPECT_EQ(*r.total, 3);
    EXPECT_TRUE(r.gpus.empty());
    // The first choice that finds a value wins, even a null one.
    r = ReadMinerAnswer(R"({"data":{"speed":null},"speed":3})", single);
    EXPECT_FALSE(r.total);
}

// Names are separated by dots and may contain spaces; each may be followed by [n] with n not
// negative, or by [*], and a path may begin with an index to address the root. A * is allowed only
// as a name's last character, and [*] or a trailing * makes Many() true. Alternatives need text on
// both sides of |, and the empty text is valid.
TEST(MinerAnswer, PathSyntax) {
    const struct {
        const char* text;
        bool valid;
        bool many;
    } cases[] = {
        {"hashrate", true, false},
        {"hashrate.total[0]", true, false},
        {"gpus[*].hashrate", true, true},
        {"[0].SUMMARY[0].KHS 30s", true, false},
        {"algorithms[0].hashrate.gpu.gpu*", true, true},
        {"*", true, true},
        {"a[0][1].b", true, false},
        {"a.b | c[2]", true, false},
        {"", true, false},
        {"a..b", false, false},
        {".a", false, false},
        {"a.", false, false},
        {"a[", false, false},
        {"a[x]", false, false},
        {"a[-1]", false, false},
        {"a[]", false, false},
        {"a]b", false, false},
        {"g*pu", false, false},
        {"a[0]b", false, false},
        {"a |", false, false},
        {"| a", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonPath path;
        EXPECT_EQ(ParseJsonPath(c.text, path), c.valid);
        if (c.valid) {
            EXPECT_EQ(path.Many(), c.many);
        }
    }
    JsonPath path;
    // One character over kJsonPathMaxChars is refused whatever the text.
    EXPECT_FALSE(ParseJsonPath(std::string(kJsonPathMaxChars + 1, 'a'), path));
}

TEST(MinerAnswer, HostileAnswersGiveNoReadingAndNeverACrash) {
    const MinerEndpoint trex = Api("trex");
    // Arrays nested 100000 deep, far past the depth limit, must end as TooDeep.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Counting the outer object as one container, atLimit nests kMinerAnswerMaxDepth containers in
    // all and still reads hashrate 5; pastLimit nests one more and must be refused.
    const std::string atLimit = "{\"hashrate\":5,\"x\":" + std::string(kMinerAnswerMaxDepth - 1, '[') +
                                std::string(kMinerAnswerMaxDepth - 1, ']') + "}";
    const std::string pastLimit = "{\"hashrate\":5,\"x\":" + std::string(kMinerAnswerMaxDepth, '[') +
                                  std::string(kMinerAnswerMaxDepth, ']') + "}";
    std::string garbage;
    // Fills exactly kMinerAnswerMaxBytes bytes with a fixed, repeatable pattern; at that length
    // the size check passes, so the answer must fail as NotJson and not as TooLong.
    for (std::size_t i = 0; i < kMinerAnswerMaxBytes; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
    // Empty is for no text or only blanks. TooLong is for 13 bytes of object start,
    // kMinerAnswerMaxBytes spaces and a brace. NotJson is for text that is not one parsed object:
    // NaN, a number a double cannot hold, a bare number, or a cut or doubled document. Answers
    // that parse but hold 1e300, a negative, a string, true or an object where the rate belongs
    // give problem None and no total. Brackets inside a string that ends after an escaped quote
    // are no nesting.
    const struct {
        const char* name;
        std::string answer;
        MinerAnswerProblem problem;
        bool total;
    } cases[] = {
        {"empty", "", MinerAnswerProblem::Empty, false},
        {"blanks", " \r\n", MinerAnswerProblem::Empty, false},
        {"over 1 MB", "{\"hashrate\":5" + std::string(kMinerAnswerMaxBytes, ' ') + "}", MinerAnswerProblem::TooLong,
         false},
        {"100,000 arrays deep", deep, MinerAnswerProblem::TooDeep, false},
        {"as deep as allowed", atLimit, MinerAnswerProblem::None, true},
        {"one deeper", pastLimit, MinerAnswerProblem::TooDeep, false},
        {"brackets inside a string are no nesting", "{\"hashrate\":5,\"x\":\"" + std::string(200, '[') + "\\\"\"}",
         MinerAnswerProblem::None, true},
        {"NaN", R"({"hashrate":NaN})", MinerAnswerProblem::NotJson, false},
        {"a number past a double", R"({"hashrate":1e400})", MinerAnswerProblem::NotJson, false},
        {"a huge number", R"({"hashrate":1e300})", MinerAnswerProblem::None, false},
        {"a negative number", R"({"hashrate":-5})", MinerAnswerProblem::None, false},
        {"a string where a number belongs", R"({"hashrate":"59123456"})", MinerAnswerProblem::None, false},
        {"true where a number belongs", R"({"hashrate":true})", MinerAnswerProblem::None, false},
        {"an object where a number belongs", R"({"hashrate":{"now":5}})", MinerAnswerProblem::None, false},
        {"a bare number", "5", MinerAnswerProblem::NotJson, false},
        {"cut short", R"({"hashrate":5)", MinerAnswerProblem::NotJson, false},
        {"two documents", R"({"hashrate":5}{"hashrate":6})", MinerAnswerProblem::NotJson, false},
        {"an HTML page", "<html><body>404</body></html>", MinerAnswerProblem::NotJson, false},
        {"1 MB of garbage", garbage, MinerAnswerProblem::NotJson, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MinerReading r = ReadMinerAnswer(c.answer, trex);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.total.has_value(), c.total);
    }
    // An algorithm name that is not a plain line is not taken.
    EXPECT_EQ(ReadMinerAnswer(R"({"algorithm":"eth\nash"})", trex).algorithm, "");
    // A name of 100 plain letters is refused too, and left empty rather than cut, so any length
    // cap lies below 100 characters.
    EXPECT_EQ(ReadMinerAnswer(R"({"algorithm":")" + std::string(100, 'a') + "\"}", trex).algorithm, "");
    // A GPU list longer than any rig is cut.
    std::string many = R"({"gpus":[)";
    // Builds 1000 entries, with a comma before every entry but the first.
    for (int i = 0; i < 1000; ++i) many += std::string(i ? "," : "") + R"({"hashrate":1})";
    // The GPU list is cut to kMinerGpusMax entries.
    EXPECT_EQ(ReadMinerAnswer(many + "]}", trex).gpus.size(), kMinerGpusMax);
}

}  // namespace
}  // namespace torvik::testing
