// A miner's API answer, anything at all, read through one preset (or a URL with a path
// the input gives), and its reading handed to the rule a few times. The first byte
// picks the preset; with its top bit set, the input up to the first newline is the
// URL's path and the rest the answer. Over HTTP the answer is the bytes the socket
// gives (status line, head, a plain or chunked body), decoded as the client decodes
// them; over a plain connection it is read as it came.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/HttpAnswer.h"
#include "supervision/MinerAnswer.h"
#include "supervision/MinerPresets.h"
#include "supervision/MinerRule.h"
#include "supervision/MinerTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvik;
    if (size == 0) return 0;
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    MinerKeys keys;
    keys.minHashrate = "90 MH/s";
    if (data[0] & 0x80) {
        const auto newline = rest.find('\n');
        keys.api = (data[0] & 0x40) ? "tcp://127.0.0.1:4028" : "http://127.0.0.1:8080/";
        keys.request = "{\"command\":\"summary\"}";
        keys.path = rest.substr(0, newline);
        rest = newline == std::string::npos ? "" : rest.substr(newline + 1);
    } else {
        std::size_t count = 0;
        const MinerPreset* presets = MinerPresets(count);
        keys.api = std::string(presets[data[0] % count].name) + "@127.0.0.1:4000";
    }
    MinerSetup setup;
    if (ReadMinerKeys(keys, setup) != MinerKeyError::None) return 0;
    if (setup.api.transport == MinerTransport::Http) rest = DecodeHttpAnswer(rest, kMinerAnswerMaxBytes).body;
    const MinerReading reading = ReadMinerAnswer(rest, setup.api);

    MinerRuleSettings settings;
    settings.minimum = setup.minimum;
    settings.gpuMinimum.kind = HashrateMinimum::Kind::Absolute;
    settings.gpuMinimum.value = 1e6;
    settings.sharesMinutes = 2;
    settings.graceMinutes = 0;
    settings.hashrateMinutes = 2;
    settings.address = setup.api.Address();
    MinerRule rule;
    rule.Started(0);
    for (long long now = 0; now <= 3 * 60 * 1000; now += 10 * 1000) {
        for (LanguageIndex language : {kEnglish, kChinese}) {
            settings.language = language;
            (void)rule.Judge(&reading, now, settings);
        }
    }
    (void)rule.LowSeconds(3 * 60 * 1000);
    return 0;
}
