// The miner keys: which API MinerApi= names (and that it is this PC's or the local
// network's), and what the minimum hashrates mean.
#include <gtest/gtest.h>

#include "supervision/MinerSettings.h"
#include "supervision/MinerTexts.h"

namespace torvik::testing {
namespace {

// Builds a MinerKeys from config texts. Arguments follow the struct's order: api, request, path,
// unit, the two minimums, then share minutes. Every key left out is an empty string and
// SharesMinutes is 0, so each case names only the keys it tests.
MinerKeys Keys(const char* api, const char* request = "", const char* path = "", const char* unit = "",
               const char* minHashrate = "", const char* minGpuHashrate = "", int sharesMinutes = 0) {
    MinerKeys keys;
    keys.api = api;
    keys.request = request;
    keys.path = path;
    keys.unit = unit;
    keys.minHashrate = minHashrate;
    keys.minGpuHashrate = minGpuHashrate;
    keys.sharesMinutes = sharesMinutes;
    return keys;
}

TEST(MinerKeys, MinerApiNamesAPresetAPresetElsewhereOrAUrl) {
    const struct {
        const char* name;
        MinerKeys keys;
        // ReadMinerKeys must return this. The address, transport and request fields are only read
        // when it is None.
        MinerKeyError error;
        const char* address;
        MinerTransport transport;
        const char* request;
    } cases[] = {
        {"a preset at its own port", Keys("trex"), MinerKeyError::None, "127.0.0.1:4067", MinerTransport::Http, "/summary"},
        {"names ignore case and dashes", Keys("T-Rex"), MinerKeyError::None, "127.0.0.1:4067", MinerTransport::Http,
         "/summary"},
        {"SRBMiner-MULTI", Keys("SRBMiner-MULTI"), MinerKeyError::None, "127.0.0.1:21550", MinerTransport::Http, "/"},
        {"the raw-socket family", Keys("teamredminer"), MinerKeyError::None, "127.0.0.1:4028", MinerTransport::RawTcp,
         "{\"command\":\"summary+devs\"}"},
        {"a preset at another address", Keys("trex@192.168.1.20:4068"), MinerKeyError::None, "192.168.1.20:4068",
         MinerTransport::Http, "/summary"},
        {"another host, the preset's port", Keys("bzminer@10.0.0.7"), MinerKeyError::None, "10.0.0.7:4014",
         MinerTransport::Http, "/status"},
        {"localhost", Keys("xmrig@localhost:8080"), MinerKeyError::None, "127.0.0.1:8080", MinerTransport::Http,
         "/2/summary"},
        {"no default port", Keys("xmrig"), MinerKeyError::NeedsAddress, "", MinerTransport::Http, ""},
        {"no default port, none given", Keys("gminer@127.0.0.1"), MinerKeyError::NeedsAddress, "", MinerTransport::Http, ""},
        {"an empty address", Keys("trex@"), MinerKeyError::BadAddress, "", MinerTransport::Http, ""},
        {"a public address", Keys("trex@8.8.8.8:4067"), MinerKeyError::NotLocal, "", MinerTransport::Http, ""},
        {"172.32 is no private network", Keys("trex@172.32.0.1:4067"), MinerKeyError::NotLocal, "", MinerTransport::Http,
         ""},
        {"a host name", Keys("trex@miner.example.com:4067"), MinerKeyError::BadAddress, "", MinerTransport::Http, ""},
        {"leading zeros", Keys("trex@127.000.0.1:4067"), MinerKeyError::BadAddress, "", MinerTransport::Http, ""},
        {"port 0", Keys("trex@127.0.0.1:0"), MinerKeyError::BadAddress, "", MinerTransport::Http, ""},
        {"port past 65535", Keys("trex@127.0.0.1:65536"), MinerKeyError::BadAddress, "", MinerTransport::Http, ""},
        {"an unknown miner", Keys("phoenix"), MinerKeyError::UnknownPreset, "", MinerTransport::Http, ""},
        {"an HTTP URL", Keys("http://127.0.0.1:5000/api/stats?x=1", "", "hashrate"), MinerKeyError::None,
         "127.0.0.1:5000", MinerTransport::Http, "/api/stats?x=1"},
        {"an HTTP URL without a port or path", Keys("HTTP://192.168.0.9", "", "hashrate"), MinerKeyError::None,
         "192.168.0.9:80", MinerTransport::Http, "/"},
        {"a TCP URL with its request", Keys("tcp://127.0.0.1:4028", "{\"command\":\"summary\"}", "SUMMARY[0].MHS 5s"),
         MinerKeyError::None, "127.0.0.1:4028", MinerTransport::RawTcp, "{\"command\":\"summary\"}"},
        {"a URL without its path", Keys("http://127.0.0.1:5000/"), MinerKeyError::NeedsPath, "", MinerTransport::Http, ""},
        {"a TCP URL without its request", Keys("tcp://127.0.0.1:4028", "", "a"), MinerKeyError::NeedsRequest, "",
         MinerTransport::Http, ""},
        {"a TCP URL without a port", Keys("tcp://127.0.0.1", "x", "a"), MinerKeyError::BadUrl, "", MinerTransport::Http,
         ""},
        {"user info", Keys("http://me:pw@127.0.0.1:5000/", "", "a"), MinerKeyError::BadUrl, "", MinerTransport::Http, ""},
        {"a public URL", Keys("http://1.2.3.4:5000/", "", "a"), MinerKeyError::NotLocal, "", MinerTransport::Http, ""},
        {"https", Keys("https://127.0.0.1:5000/", "", "a"), MinerKeyError::UnknownPreset, "", MinerTransport::Http, ""},
        {"a bad path", Keys("http://127.0.0.1:5000/", "", "a..b"), MinerKeyError::BadPath, "", MinerTransport::Http, ""},
    };
    // Each case gets a fresh MinerSetup, so a field left by an earlier case cannot make a later
    // one pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MinerSetup setup;
        // ASSERT_EQ returns from the whole test at the first wrong error code, so the cases after
        // it go unchecked. SCOPED_TRACE names the failing case.
        ASSERT_EQ(ReadMinerKeys(c.keys, setup), c.error);
        if (c.error != MinerKeyError::None) continue;
        EXPECT_EQ(setup.api.Address(), c.address);
        EXPECT_EQ(setup.api.transport, c.transport);
        EXPECT_EQ(setup.api.request, c.request);
        // Every accepted form must leave a source for the total figure. URL cases pass it as the
        // third key, path, whose absence gives NeedsPath, while presets pass with path empty.
        EXPECT_FALSE(setup.api.total.Empty());
    }
}

// An absolute minimum is a number followed by an optional k, M or G prefix and H/s or Sol/s. "G/s"
// is a unit of its own: "1.5 G/s" is 1.5 in the Graph kind, while "1.5 GH/s" is 1.5e9 H/s. A
// percentage must lie in (0, 100]. Case and surrounding blanks are ignored; zero, negatives, a
// bare number or another unit are refused.
TEST(MinerKeys, MinimumHashrates) {
    const struct {
        const char* text;
        bool valid;
        HashrateMinimum::Kind kind;
        // Absolute values are stored already scaled by their prefix, so "2 kSol/s" holds 2000.
        double value;  // H/s, or the percentage
        // Defaulted to Hash, so only the Sol and Graph rows name it.
        RateKind rate = RateKind::Hash;
    } cases[] = {
        {"90 MH/s", true, HashrateMinimum::Kind::Absolute, 90e6},
        {"90MH/s", true, HashrateMinimum::Kind::Absolute, 90e6},
        {"1.5 GH/s", true, HashrateMinimum::Kind::Absolute, 1.5e9},
        {"500 kH/s", true, HashrateMinimum::Kind::Absolute, 500e3},
        {"2000 H/s", true, HashrateMinimum::Kind::Absolute, 2000},
        {" 20 mh/s ", true, HashrateMinimum::Kind::Absolute, 20e6},
        {"30 Sol/s", true, HashrateMinimum::Kind::Absolute, 30, RateKind::Sol},
        {"2 kSol/s", true, HashrateMinimum::Kind::Absolute, 2000, RateKind::Sol},
        {"1.5 G/s", true, HashrateMinimum::Kind::Absolute, 1.5, RateKind::Graph},
        {"3 GH/s", true, HashrateMinimum::Kind::Absolute, 3e9, RateKind::Hash},
        {"90%", true, HashrateMinimum::Kind::Percent, 90},
        {"75.5 %", true, HashrateMinimum::Kind::Percent, 75.5},
        {"100%", true, HashrateMinimum::Kind::Percent, 100},
        {"101%", false, HashrateMinimum::Kind::Off, 0},
        {"0%", false, HashrateMinimum::Kind::Off, 0},
        {"0 MH/s", false, HashrateMinimum::Kind::Off, 0},
        {"90", false, HashrateMinimum::Kind::Off, 0},
        {"90 MB/s", false, HashrateMinimum::Kind::Off, 0},
        {"-5 MH/s", false, HashrateMinimum::Kind::Off, 0},
        {"1.2.3 MH/s", false, HashrateMinimum::Kind::Off, 0},
        {"MH/s", false, HashrateMinimum::Kind::Off, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        HashrateMinimum m;
        // A refused text must return false; its HashrateMinimum is then not inspected.
        ASSERT_EQ(ParseHashrateMinimum(c.text, m), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(m.kind, c.kind);
        // EXPECT_DOUBLE_EQ allows a few ULPs, so a value built from parsed digits times a prefix
        // factor need not match the literal bit for bit.
        EXPECT_DOUBLE_EQ(m.value, c.value);
        // rateKind is only checked for absolute minimums; a percentage carries no unit.
        if (c.kind == HashrateMinimum::Kind::Absolute) {
            EXPECT_EQ(m.rateKind, c.rate);
        }
    }
}

// These keys each parse alone but must fit what the source reports. A per-GPU minimum needs a
// preset with GPU figures (trex has them, xmrig does not) and must be absolute. SharesMinutes
// needs a share count, which a URL gives none of. A URL's unit key must be a hashrate unit.
TEST(MinerKeys, TheMinimumsMustFitWhatTheApiGives) {
    const struct {
        const char* name;
        MinerKeys keys;
        MinerKeyError error;
    } cases[] = {
        {"a GPU minimum where the API has GPUs", Keys("trex", "", "", "", "90 MH/s", "20 MH/s"), MinerKeyError::None},
        {"a GPU minimum where it has none", Keys("xmrig@127.0.0.1:8080", "", "", "", "", "1 kH/s"),
         MinerKeyError::NoGpuFigures},
        {"a GPU minimum in per cent", Keys("trex", "", "", "", "", "50%"), MinerKeyError::BadGpuMinimum},
        {"a bad minimum", Keys("trex", "", "", "", "fast", ""), MinerKeyError::BadMinimum},
        {"shares where the API counts them", Keys("trex", "", "", "", "", "", 30), MinerKeyError::None},
        {"shares where a URL gives no count", Keys("http://127.0.0.1:1/", "", "a", "", "1 H/s", "", 30),
         MinerKeyError::NoShareFigures},
        {"a bad unit for a URL", Keys("http://127.0.0.1:1/", "", "a", "MB/s", "1 H/s"), MinerKeyError::BadUnit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MinerSetup setup;
        // EXPECT rather than ASSERT, so every case is checked even after one fails.
        EXPECT_EQ(ReadMinerKeys(c.keys, setup), c.error);
    }
}

// unitFactor scales the bare number a URL returns. With no unit key it follows the minimum's
// prefix, so "90 MH/s" gives 1e6. A unit key overrides it, so kH/s gives 1e3.
TEST(MinerKeys, AUrlsFiguresAreInTheMinimumsUnitUnlessMinerApiUnitSaysOtherwise) {
    MinerSetup setup;
    // One setup is reused for all three reads, so each read must set unitFactor itself. The last
    // read shows the preset sets 1 rather than keeping the 1e3 left before it.
    ASSERT_EQ(ReadMinerKeys(Keys("http://127.0.0.1:1/", "", "a", "", "90 MH/s"), setup), MinerKeyError::None);
    EXPECT_EQ(setup.api.unitFactor, 1e6);  // the API says 95: 95 MH/s
    ASSERT_EQ(ReadMinerKeys(Keys("http://127.0.0.1:1/", "", "a", "kH/s", "90 MH/s"), setup), MinerKeyError::None);
    EXPECT_EQ(setup.api.unitFactor, 1e3);
    ASSERT_EQ(ReadMinerKeys(Keys("trex", "", "", "kH/s", "90 MH/s"), setup), MinerKeyError::None);
    EXPECT_EQ(setup.api.unitFactor, 1);  // a preset knows its miner's unit
}

// The token goes into a header line as it is: nothing that could end the line is taken.
TEST(MinerKeys, AnAccessTokenIsOneHeaderWordAndNotForTRex) {
    const struct {
        const char* name;
        const char* api;
        // This is a std::string, so the NUL case keeps all 7 bytes; a const char* would end at the
        // NUL.
        std::string token;
        MinerKeyError error;
    } cases[] = {
        {"XMRig's token", "xmrig@127.0.0.1:18080", "Zq7-secret.T0ken", MinerKeyError::None},
        {"a URL's token", "http://127.0.0.1:8080/api", "abc", MinerKeyError::None},
        {"the longest", "xmrig@127.0.0.1:18080", std::string(kMinerTokenMaxChars, 'a'), MinerKeyError::None},
        {"too long", "xmrig@127.0.0.1:18080", std::string(kMinerTokenMaxChars + 1, 'a'), MinerKeyError::BadToken},
        {"a line break and a header", "xmrig@127.0.0.1:18080", "abc\r\nX-Other: 1", MinerKeyError::BadToken},
        {"a blank", "xmrig@127.0.0.1:18080", "abc def", MinerKeyError::BadToken},
        {"a NUL", "xmrig@127.0.0.1:18080", std::string("abc\0def", 7), MinerKeyError::BadToken},
        {"a byte above ASCII", "xmrig@127.0.0.1:18080", "abc\xb0\xa1", MinerKeyError::BadToken},
        {"T-Rex's key needs a log-in", "trex", "abc", MinerKeyError::TokenForTrex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets path "a" and an absolute minimum, so the URL case is complete and only
        // the token decides the error.
        MinerKeys keys = Keys(c.api, "", "a", "", "1 kH/s");
        // Set after Keys, which has no parameter for the token.
        keys.token = c.token;
        MinerSetup setup;
        ASSERT_EQ(ReadMinerKeys(keys, setup), c.error);
        if (c.error == MinerKeyError::None) {
            // An accepted token is kept byte for byte.
            EXPECT_EQ(setup.api.token, c.token);
        }
    }
    // Without a token, trex reads without error and the token stays empty, so TokenForTrex comes
    // only from a token that is given.
    MinerSetup none;
    ASSERT_EQ(ReadMinerKeys(Keys("trex"), none), MinerKeyError::None);
    EXPECT_EQ(none.api.token, "");
}

TEST(MinerKeys, EveryKeyErrorHasItsLineInBothLanguages) {
    // Runs from 1 up to but not including Count, so the first enumerator and Count itself need no
    // line.
    for (int i = 1; i < static_cast<int>(MinerKeyError::Count); ++i) {
        const auto e = static_cast<MinerKeyError>(i);
        // Both languages are asked for each error so a missing entry in either is caught.
        const std::string en = MinerKeyErrorLine(e, kEnglish), zh = MinerKeyErrorLine(e, kChinese);
        EXPECT_FALSE(en.empty()) << i;
        EXPECT_FALSE(zh.empty()) << i;
        // A Chinese line identical to the English one fails, which catches a lookup that falls
        // back to English. Streaming i names the enumerator's number on failure.
        EXPECT_NE(en, zh) << i;
    }
}

}  // namespace
}  // namespace torvik::testing
