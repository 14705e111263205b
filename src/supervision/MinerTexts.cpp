/*
 * Writes the miner rule's rates and log lines. A rate goes through PickRateUnit, which walks a
 * unit table from the largest unit to the smallest, and then through Number, which decides how
 * many figures to show; FormatHashrate joins the two. RatesNotComparableLine reuses the same table
 * to name a kind's base unit. Each line builder picks Chinese or English by IsChinese(language).
 * MinerKeyErrorLine reads kKeyErrors, whose length a static_assert ties to MinerKeyError::Count.
 */
#include "supervision/MinerTexts.h"

#include <cstdio>

namespace torvik {
namespace {

// 0, whole numbers from 100 up, one decimal from 1 ("12.3", "90"), two figures below.
std::string Number(double v) {
    // Below 1, "%.2g" keeps two significant figures: 0.456 gives "0.46" and 0.0123 gives "0.012".
    char text[64];
    // An exact zero returns "0" at once, so it never comes out in the %g form.
    if (v == 0)
        return "0";
    else if (v >= 100)
        std::snprintf(text, sizeof text, "%.0f", v);
    else if (v >= 1)
        std::snprintf(text, sizeof text, "%.1f", v);
    else
        std::snprintf(text, sizeof text, "%.2g", v);
    std::string s = text;
    // "%.1f" can end in ".0": 90.04 prints as "90.0" and is trimmed to "90".
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

// Holds one text per language for each key error.
struct KeyErrorText {
    const char* english;
    const char* chinese;
};
// Indexed by MinerKeyError.
const KeyErrorText kKeyErrors[] = {
    {"", ""},
    {"MinerApi names no known miner and is no http:// or tcp:// address; the miner rule is off.",
     "MinerApi 不是已知的挖矿软件，也不是 http:// 或 tcp:// 地址；挖矿规则未启用。"},
    {"this miner's API has no default port: write MinerApi=<miner>@127.0.0.1:<port>; the miner rule is off.",
     "这个挖矿软件的 API 没有默认端口：请写 MinerApi=<挖矿软件>@127.0.0.1:<端口>；挖矿规则未启用。"},
    {"MinerApi's address is not <IPv4 address>:<port>; the miner rule is off.",
     "MinerApi 的地址不是 <IPv4 地址>:<端口>；挖矿规则未启用。"},
    {"MinerApi's address is neither this PC nor the local network; the miner rule is off.",
     "MinerApi 的地址既不是本机也不是局域网地址；挖矿规则未启用。"},
    {"MinerApi is not http://<address>:<port>/<path> or tcp://<address>:<port>; the miner rule is off.",
     "MinerApi 不是 http://<地址>:<端口>/<路径> 或 tcp://<地址>:<端口>；挖矿规则未启用。"},
    {"MinerApi is an address: MinerApiPath must say where the hashrate stands; the miner rule is off.",
     "MinerApi 是一个地址：需要用 MinerApiPath 指明算力所在的位置；挖矿规则未启用。"},
    {"MinerApi is a tcp:// address: MinerApiRequest must give the request; the miner rule is off.",
     "MinerApi 是 tcp:// 地址：需要用 MinerApiRequest 给出请求内容；挖矿规则未启用。"},
    {"MinerApiPath is not a path such as a.b[0] or a[*].b; the miner rule is off.",
     "MinerApiPath 不是 a.b[0] 或 a[*].b 这样的路径；挖矿规则未启用。"},
    {"MinerApiUnit is not a unit such as H/s, kH/s, MH/s or GH/s; the miner rule is off.",
     "MinerApiUnit 不是 H/s、kH/s、MH/s 或 GH/s 这样的单位；挖矿规则未启用。"},
    {"MinHashrate is neither <number> <unit> nor <N>%; the miner rule is off.",
     "MinHashrate 既不是 <数值> <单位> 也不是 <N>%；挖矿规则未启用。"},
    {"MinGpuHashrate is not <number> <unit>; the miner rule is off.",
     "MinGpuHashrate 不是 <数值> <单位>；挖矿规则未启用。"},
    {"this miner's API gives no hashrate per GPU, so MinGpuHashrate cannot be watched; the miner rule is off.",
     "这个挖矿软件的 API 不提供每块显卡的算力，无法监控 MinGpuHashrate；挖矿规则未启用。"},
    {"this miner's API gives no count of accepted shares, so SharesMinutes cannot be watched; the miner rule is off.",
     "这个挖矿软件的 API 不提供已接受份额的数量，无法监控 SharesMinutes；挖矿规则未启用。"},
    {"MinerApiToken may hold no blank and no control character, and at most 256 characters; the miner rule is off.",
     "MinerApiToken 不能含空格或控制字符，最多 256 个字符；挖矿规则未启用。"},
    {"T-Rex's API key cannot be used: run T-Rex without --api-key (its API on 127.0.0.1:4067 by default) and leave "
     "MinerApiToken out; the miner rule is off.",
     "无法使用 T-Rex 的 API 密钥：请不带 --api-key 运行 T-Rex（其 API 默认在 127.0.0.1:4067），并删除 MinerApiToken；"
     "挖矿规则未启用。"},
};
// The array's length must equal MinerKeyError::Count, so an error added without its text stops the
// build.
static_assert(sizeof kKeyErrors / sizeof kKeyErrors[0] == static_cast<int>(MinerKeyError::Count),
              "every key error needs its text");

}  // namespace

// The table runs from the largest unit to the smallest within each kind, so the first entry of the
// kind with rate >= factor wins, and the factor-1 entry takes any smaller rate, below 1 included.
// For example, 61.2e6 of kind Hash skips TH/s and GH/s and takes "MH/s" with 1e6. When no entry
// matches, unit and unitFactor stay as the caller set them.
void PickRateUnit(double rate, RateKind kind, std::string& unit, double& unitFactor) {
    static const struct {
        RateKind kind;
        const char* name;
        double factor;
    } kUnits[] = {
        {RateKind::Hash, "TH/s", 1e12}, {RateKind::Hash, "GH/s", 1e9}, {RateKind::Hash, "MH/s", 1e6},
        {RateKind::Hash, "kH/s", 1e3},  {RateKind::Hash, "H/s", 1},    {RateKind::Sol, "MSol/s", 1e6},
        {RateKind::Sol, "kSol/s", 1e3}, {RateKind::Sol, "Sol/s", 1},   {RateKind::Graph, "G/s", 1},
    };
    // The order of kUnits is what makes the first match the largest fitting unit.
    for (const auto& u : kUnits)
        if (u.kind == kind && (rate >= u.factor || u.factor == 1)) {
            unit = u.name;
            unitFactor = u.factor;
            return;
        }
}

std::string FormatHashrate(double rate, const std::string& unit, double unitFactor, RateKind kind) {
    // A given unit with a positive factor is used as it is, even below one unit: 5e5 in MH/s
    // (factor 1e6) gives "0.5 MH/s".
    if (!unit.empty() && unitFactor > 0) return Number(rate / unitFactor) + " " + unit;
    std::string picked;
    // factor starts at 1, so the division stays harmless if PickRateUnit sets nothing.
    double factor = 1;
    PickRateUnit(rate, kind, picked, factor);
    // For example, 61.2e6 H/s becomes 61.2e6 / 1e6 = 61.2, written "61.2 MH/s".
    return Number(rate / factor) + " " + picked;
}

// rate and threshold arrive already formatted, and only minutes is turned into text here.
std::string HashrateLowLine(const std::string& rate, const std::string& threshold, int minutes, LanguageIndex language) {
    const std::string n = std::to_string(minutes);
    return IsChinese(language) ? "算力 " + rate + " 已连续 " + n + " 分钟低于 " + threshold + "!"
                               : "Hashrate " + rate + " below " + threshold + " for " + n + " minutes!";
}

std::string GpuLowLine(int gpu, const std::string& rate, const std::string& threshold, int minutes,
                       LanguageIndex language) {
    const std::string g = std::to_string(gpu), n = std::to_string(minutes);
    return IsChinese(language) ? "GPU " + g + ": 算力 " + rate + " 已连续 " + n + " 分钟低于 " + threshold + "!"
                               : "GPU " + g + ": " + rate + " below " + threshold + " for " + n + " minutes!";
}

// Only the number of minutes varies in this line.
std::string NoSharesLine(int minutes, LanguageIndex language) {
    const std::string n = std::to_string(minutes);
    return IsChinese(language) ? "已经 " + n + " 分钟没有被接受的份额!" : "No share accepted for " + n + " minutes!";
}

// Used when the API had answered before; ApiNeverAnsweredLine covers the case where it never has.
std::string ApiSilentLine(const std::string& address, LanguageIndex language) {
    return IsChinese(language) ? "挖矿软件的 API " + address + " 没有响应!"
                               : "The miner's API at " + address + " does not answer!";
}

std::string ApiNeverAnsweredLine(const std::string& address, LanguageIndex language) {
    return IsChinese(language) ? "挖矿软件的 API " + address + " 自启动以来一直没有响应：算力规则等待中。"
                               : "The miner's API at " + address + " has not answered since start: the hashrate rule waits.";
}

std::string ApiUnreadableLine(const std::string& address, LanguageIndex language) {
    return IsChinese(language) ? "挖矿软件的 API " + address + " 的应答无法读取：没有读数。"
                               : "The miner's API at " + address + " gave an answer that cannot be read: no reading.";
}

// The status always appears in parentheses, 0 included. For T-Rex the advice is to run it without
// --api-key, not to give a token.
std::string ApiRefusedLine(const std::string& url, int status, bool trex, LanguageIndex language) {
    const std::string code = "(" + std::to_string(status) + ")";
    if (trex)
        return IsChinese(language) ? url + " 拒绝应答 " + code + "：请不带 --api-key 运行 T-Rex"
                                   : url + " refuses to answer " + code + ": run T-Rex without --api-key";
    return IsChinese(language)
               ? url + " 拒绝应答 " + code + "：请把 API 的访问令牌写入 MinerApiToken=，或关闭令牌"
               : url + " refuses to answer " + code +
                     ": give Torvik the API's access token (MinerApiToken=) or turn the token off";
}

std::string ApiNoPathLine(const std::string& url, const std::string& path, LanguageIndex language) {
    return IsChinese(language) ? url + " 没有 " + path + "：请检查 MinerApi="
                               : url + " has no " + path + ": check MinerApi=";
}

std::string ApiNoFiguresLine(const std::string& url, int status, LanguageIndex language) {
    // A zero status leaves the code out of the line, while 503 adds " (503)".
    const std::string code = status ? " (" + std::to_string(status) + ")" : "";
    return IsChinese(language) ? url + " 的应答中没有挖矿数据" + code + "：请检查 MinerApi="
                               : url + " answers without the miner's figures" + code + ": check MinerApi=";
}

std::string RatesNotComparableLine(RateKind kind, const char* key, const std::string& minimumUnit,
                                   LanguageIndex language) {
    std::string unit;
    double factor = 1;
    // A rate of 1 meets only the factor-1 entries, so unit becomes the kind's base unit: H/s,
    // Sol/s or G/s.
    PickRateUnit(1, kind, unit, factor);
    const std::string k = key;
    return IsChinese(language) ? "挖矿软件的算力单位是 " + unit + "，而 " + k + " 的单位是 " + minimumUnit +
                                     "，无法比较：请用同一种单位写 " + k + "。不判断算力。"
                               : "The miner gives its rates in " + unit + " and " + k + " is in " + minimumUnit +
                                     ": they cannot be compared; write " + k + " in " + unit +
                                     ". The rates are not judged.";
}

std::string RatesWithoutUnitLine(const std::string& address, LanguageIndex language) {
    return IsChinese(language) ? "挖矿软件的 API " + address + " 给出的算力没有单位：不判断算力。"
                               : "The miner's API at " + address + " gives its rates without a unit: the rates are not judged.";
}

std::string MinerRestartedLine(const std::string& command, LanguageIndex language) {
    // The command follows the prefix unchanged in either language.
    return (IsChinese(language) ? "已重启挖矿软件: " : "Miner restarted: ") + command;
}

std::string MinerRestartFailedLine(const std::string& command, LanguageIndex language) {
    return (IsChinese(language) ? "无法启动挖矿软件的重启命令: " : "The miner's restart command could not be started: ") +
           command;
}

std::string MinerKeyErrorLine(MinerKeyError error, LanguageIndex language) {
    // The enum value is the array index, so error must stay below MinerKeyError::Count. Index 0
    // holds empty texts for both languages.
    const KeyErrorText& t = kKeyErrors[static_cast<int>(error)];
    return IsChinese(language) ? t.chinese : t.english;
}

}  // namespace torvik
