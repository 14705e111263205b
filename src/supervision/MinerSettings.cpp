#include "supervision/MinerSettings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "supervision/DottedDecimal.h"
#include "supervision/MinerPresets.h"

namespace torvik {
namespace {

std::string Lower(std::string s) {
    // The cast to unsigned char keeps std::tolower from getting a negative value for bytes above
    // 0x7f, which would be undefined.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // Only blanks and tabs are trimmed; an all-blank text gives "".
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Digits only, no sign, at most `maxDigits`.
bool ParseUnsigned(const std::string& s, std::size_t maxDigits, unsigned long& value) {
    // The digit limit keeps strtoul within range: a port has at most 5 digits, so "99999" is read
    // and then rejected by the caller's range check.
    if (s.empty() || s.size() > maxDigits) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    value = std::strtoul(s.c_str(), nullptr, 10);
    return true;
}

// Loopback, a private network or link-local.
bool IsLocalOctets(const unsigned char (&o)[4]) {
    // (o[1] & 0xF0) == 16 takes 172.16 to 172.31: 31 & 0xF0 is 16, while 32 & 0xF0 is 32.
    return o[0] == 127 || o[0] == 10 || (o[0] == 172 && (o[1] & 0xF0) == 16) || (o[0] == 192 && o[1] == 168) ||
           (o[0] == 169 && o[1] == 254);
}

// "host:port" (or "host" alone when `defaultPort` is not 0).
MinerKeyError ParseHostPort(const std::string& text, int defaultPort, MinerEndpoint& api) {
    // The last colon splits host from port. Without a colon, substr(0, npos) keeps the whole text
    // as the host and the port stays `defaultPort`.
    const auto colon = text.rfind(':');
    std::string host = text.substr(0, colon);
    int port = defaultPort;
    if (colon != std::string::npos) {
        unsigned long value = 0;
        if (!ParseUnsigned(text.substr(colon + 1), 5, value) || value < 1 || value > 65535)
            return MinerKeyError::BadAddress;
        port = static_cast<int>(value);
    }
    if (port == 0) return MinerKeyError::NeedsAddress;
    // Only "localhost" is mapped, and any other host name fails the dotted-decimal parse.
    if (Lower(host) == "localhost") host = "127.0.0.1";
    unsigned char octets[4];
    if (!ParseDottedDecimal(host, octets)) return MinerKeyError::BadAddress;
    if (!IsLocalOctets(octets)) return MinerKeyError::NotLocal;
    api.host = host;
    api.port = port;
    return MinerKeyError::None;
}

// A token goes into a header line: printable ASCII without blanks, so it can never
// end the line and start another.
bool IsTokenText(const std::string& token) {
    // With a signed char, bytes above 0x7f are negative and fail c <= ' '; with an unsigned char
    // they fail c >= 0x7f. Either way, only printable ASCII passes.
    if (token.size() > kMinerTokenMaxChars) return false;
    for (char c : token)
        if (c <= ' ' || c >= 0x7f) return false;
    return true;
}

bool Path(const char* text, JsonPath& path) { return ParseJsonPath(text, path); }

MinerKeyError FromPreset(const MinerPreset& preset, const std::string& address, MinerEndpoint& api) {
    api.preset = preset.name;
    api.transport = preset.transport;
    api.request = preset.request;
    api.unitFactor = preset.unitFactor;
    // The table's paths are ours: one that does not read is a fault of the table (its test says so).
    Path(preset.total, api.total);
    Path(preset.gpus, api.gpus);
    Path(preset.accepted, api.accepted);
    Path(preset.uptime, api.uptime);
    Path(preset.started, api.started);
    Path(preset.restarts, api.restarts);
    Path(preset.algorithm, api.algorithm);
    Path(preset.unit, api.unit);
    // Without an address, the API is the preset's default port on loopback.
    if (address.empty()) {
        if (preset.port == 0) return MinerKeyError::NeedsAddress;
        api.host = "127.0.0.1";
        api.port = preset.port;
        return MinerKeyError::None;
    }
    // With an address, a missing port falls back to the preset's port.
    return ParseHostPort(address, preset.port, api);
}

MinerKeyError FromUrl(const MinerKeys& keys, const std::string& url, MinerEndpoint& api) {
    const std::string lower = Lower(url);
    const bool http = StartsWith(lower, "http://");
    if (!http && !StartsWith(lower, "tcp://")) return MinerKeyError::UnknownPreset;
    // The prefix length is measured on `lower` but cut from `url`, which keeps the original case
    // of host and path; both strings have the same length.
    const std::string rest = url.substr(http ? 7 : 6);
    const auto slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    // An '@' would bring a user-info part, and it is refused outright.
    if (authority.empty() || authority.find('@') != std::string::npos) return MinerKeyError::BadUrl;
    api.transport = http ? MinerTransport::Http : MinerTransport::RawTcp;
    if (http) {
        // The request keeps any query. Blanks, control characters and '#' make it BadUrl.
        api.request = slash == std::string::npos ? "/" : rest.substr(slash);
        for (char c : api.request)
            if (static_cast<unsigned char>(c) <= ' ' || c == '#') return MinerKeyError::BadUrl;
    } else {
        if (slash != std::string::npos && slash + 1 != rest.size()) return MinerKeyError::BadUrl;
        if (keys.request.empty()) return MinerKeyError::NeedsRequest;
        api.request = keys.request;
    }
    const MinerKeyError address = ParseHostPort(authority, http ? 80 : 0, api);
    if (address == MinerKeyError::NeedsAddress) return MinerKeyError::BadUrl;  // tcp:// without a port
    if (address != MinerKeyError::None) return address;
    if (Trimmed(keys.path).empty()) return MinerKeyError::NeedsPath;
    if (!ParseJsonPath(keys.path, api.total)) return MinerKeyError::BadPath;
    // A path that yields many values serves both as the total, which is summed, and as the per-GPU
    // figures.
    if (api.total.Many()) api.gpus = api.total;  // a list of figures is one per GPU
    return MinerKeyError::None;
}

}  // namespace

bool ParseRateUnit(const std::string& text, double& factor, RateKind& kind) {
    std::string unit = Lower(Trimmed(text));
    // The shortest unit is "h/s"; "/s" alone or a text without it is refused.
    if (unit.size() < 3 || unit.compare(unit.size() - 2, 2, "/s") != 0) return false;
    unit.resize(unit.size() - 2);
    std::string prefix;
    // "g" is tested before the 'h' ending, so "g/s" means graphs, while "gh/s" is a hash rate with
    // prefix "g" (1e9).
    if (unit == "g") {  // graphs per second
        prefix = "";
        kind = RateKind::Graph;
    } else if (unit.size() >= 3 && unit.compare(unit.size() - 3, 3, "sol") == 0) {
        prefix = unit.substr(0, unit.size() - 3);
        kind = RateKind::Sol;
    } else if (unit.back() == 'h') {
        prefix = unit.substr(0, unit.size() - 1);
        kind = RateKind::Hash;
    } else {
        return false;
    }
    static const struct {
        const char* prefix;
        double factor;
    } kPrefixes[] = {{"", 1}, {"k", 1e3}, {"m", 1e6}, {"g", 1e9}, {"t", 1e12}};
    // For example, "MH/s" lowers to "mh", leaves prefix "m" and gives 1e6; an unlisted prefix such
    // as "p" is refused.
    for (const auto& p : kPrefixes)
        if (prefix == p.prefix) {
            factor = p.factor;
            return true;
        }
    return false;
}

bool ParseHashrateMinimum(const std::string& text, HashrateMinimum& minimum) {
    const std::string t = Trimmed(text);
    std::size_t i = 0;
    while (i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == '.')) ++i;
    const std::string number = t.substr(0, i);
    if (number.empty() || number.size() > 16 || number.find('.') != number.rfind('.') || number == ".") return false;
    const double value = std::strtod(number.c_str(), nullptr);
    const std::string unit = Trimmed(t.substr(i));
    // !(value > 0) also refuses NaN and "0.0".
    if (!(value > 0) || !std::isfinite(value)) return false;
    HashrateMinimum m;
    if (unit == "%") {
        if (value > 100) return false;
        m.kind = HashrateMinimum::Kind::Percent;
        m.value = value;
        m.unitName.clear();
    } else {
        if (!ParseRateUnit(unit, m.unitFactor, m.rateKind)) return false;
        m.kind = HashrateMinimum::Kind::Absolute;
        // Stored in base units: "25 MH/s" gives 25e6, with unitName kept as written.
        m.value = value * m.unitFactor;
        m.unitName = unit;
    }
    minimum = m;
    return true;
}

bool IsLocalAddress(const std::string& host) {
    if (Lower(host) == "localhost") return true;
    unsigned char o[4];
    return ParseDottedDecimal(host, o) && IsLocalOctets(o);
}

MinerKeyError ReadMinerKeys(const MinerKeys& keys, MinerSetup& setup) {
    MinerSetup s;
    const std::string api = Trimmed(keys.api);
    const auto at = api.find('@');
    const std::string name = api.substr(0, at);
    if (const MinerPreset* preset = FindMinerPreset(name.data(), name.size())) {
        // "preset@" with nothing after the '@' is an error, not the default address.
        if (at != std::string::npos && Trimmed(api.substr(at + 1)).empty()) return MinerKeyError::BadAddress;
        const MinerKeyError e = FromPreset(*preset, at == std::string::npos ? "" : Trimmed(api.substr(at + 1)), s.api);
        if (e != MinerKeyError::None) return e;
    } else {
        const MinerKeyError e = FromUrl(keys, api, s.api);
        if (e != MinerKeyError::None) return e;
    }
    if (!Trimmed(keys.minHashrate).empty() && !ParseHashrateMinimum(keys.minHashrate, s.minimum))
        return MinerKeyError::BadMinimum;
    // A percentage is refused for the GPU minimum.
    if (!Trimmed(keys.minGpuHashrate).empty() &&
        (!ParseHashrateMinimum(keys.minGpuHashrate, s.gpuMinimum) || s.gpuMinimum.kind != HashrateMinimum::Kind::Absolute))
        return MinerKeyError::BadGpuMinimum;
    // These checks come after the endpoint is built, because they need its paths.
    if (s.gpuMinimum.kind != HashrateMinimum::Kind::Off && s.api.gpus.Empty()) return MinerKeyError::NoGpuFigures;
    if (keys.sharesMinutes > 0 && s.api.accepted.Empty()) return MinerKeyError::NoShareFigures;
    if (!keys.token.empty()) {
        if (!IsTokenText(keys.token)) return MinerKeyError::BadToken;
        if (s.api.preset == "trex") return MinerKeyError::TokenForTrex;
        s.api.token = keys.token;
    }
    // A URL's figures are in the unit MinerApiUnit names, else in the minimum's own unit.
    if (s.api.preset.empty()) {
        if (!Trimmed(keys.unit).empty()) {
            if (!ParseRateUnit(keys.unit, s.api.unitFactor, s.api.rateKind)) return MinerKeyError::BadUnit;
        } else if (s.minimum.kind == HashrateMinimum::Kind::Absolute) {
            s.api.unitFactor = s.minimum.unitFactor;
            s.api.rateKind = s.minimum.rateKind;
        } else if (s.gpuMinimum.kind == HashrateMinimum::Kind::Absolute) {
            s.api.unitFactor = s.gpuMinimum.unitFactor;
            s.api.rateKind = s.gpuMinimum.rateKind;
        }
    }
    // On any earlier error, `setup` keeps what the caller had.
    setup = s;
    return MinerKeyError::None;
}

}  // namespace torvik
