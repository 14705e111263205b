/*
 * Turns agent requests and replies into text and back. The text has one key=value field per line,
 * with control bytes, '%' and '=' written as %XX in uppercase hex. Decoding is strict: a bad
 * escape, a duplicate or unknown key, a number with a leading zero or out of range, a partial
 * look, an incomplete control, or menu and line indexes with gaps all make the whole decode fail.
 * EncodeFields and DecodeFields handle the line layer; the request and reply codecs map struct
 * members to keys on top of it.
 */
#include "app/AgentMessages.h"

#include <climits>
#include <map>
#include <set>

namespace torvik {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// '\n' falls below 0x20, so it never appears raw inside a field, and an escaped '=' leaves the
// first raw '=' on a line as the split between key and value.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '%' || c == '='; }

void Escape(const std::string& text, std::string& out) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            out += '%';
            // For example, a newline byte 0x0A becomes "%0A".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lowercase is refused: one spelling per byte
}

// Undoes Escape; false on a malformed escape or a byte that should have been escaped.
bool Unescape(const std::string& text, std::size_t from, std::size_t to, std::string& out) {
    out.clear();
    for (std::size_t i = from; i < to; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Two hex digits must follow before `to`, so a text ending in "%4" is refused.
            if (i + 2 >= to) return false;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (NeedsEscape(c)) {
            return false;
        } else {
            out += static_cast<char>(c);
        }
    }
    return true;
}

// ---- numbers: decimal digits only, within the field's range

bool ParseUnsigned(const std::string& s, unsigned long long max, unsigned long long& value) {
    // 20 digits is the length of the largest 64-bit unsigned value; anything longer cannot fit.
    if (s.empty() || s.size() > 20) return false;
    if (s.size() > 1 && s[0] == '0') return false;  // one spelling per number: keys stay unique
    unsigned long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // v * 10 + digit stays within max exactly when v <= (max - digit) / 10. With max INT_MAX,
        // v 214748364 and digit 8, the bound is 214748363, so the number is refused; with digit 7,
        // the bound is 214748364 and it passes.
        if (v > (max - digit) / 10) return false;
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

bool ParseInt(const std::string& s, int& value) {
    const bool negative = !s.empty() && s[0] == '-';
    unsigned long long magnitude = 0;
    // A negative number may reach INT_MAX + 1, so INT_MIN parses. "-0" gives 0, and "-" alone
    // fails because its digits are empty.
    const unsigned long long limit =
        negative ? static_cast<unsigned long long>(INT_MAX) + 1 : static_cast<unsigned long long>(INT_MAX);
    if (!ParseUnsigned(negative ? s.substr(1) : s, limit, magnitude)) return false;
    // The magnitude is negated in long long, where INT_MAX + 1 fits, before narrowing to int.
    value = negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

bool ParseId(const std::string& s, int& value) {  // a control id, a list index: not negative
    unsigned long long v = 0;
    if (!ParseUnsigned(s, INT_MAX, v)) return false;
    value = static_cast<int>(v);
    return true;
}

bool ParseBool(const std::string& s, bool& value) {
    // Only "0" and "1" parse; "true" or "01" fail.
    if (s != "0" && s != "1") return false;
    value = s == "1";
    return true;
}

const char* Bool(bool b) { return b ? "1" : "0"; }

bool StartsWith(const std::string& s, const char* prefix, std::string& rest) {
    const std::string p(prefix);
    if (s.compare(0, p.size(), p) != 0) return false;
    rest = s.substr(p.size());
    return true;
}

// Splits "a,b,..." into `count` parts, the last taking the rest (commas and all).
bool SplitComma(const std::string& s, std::size_t count, std::vector<std::string>& parts) {
    parts.clear();
    std::size_t from = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const std::size_t comma = s.find(',', from);
        if (comma == std::string::npos) return false;
        parts.push_back(s.substr(from, comma - from));
        from = comma + 1;
    }
    parts.push_back(s.substr(from));
    return true;
}

// Between 1 and 64 ASCII letters and digits.
bool ValidAgentId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// ---- a control's fields in a reply

enum ControlField : unsigned { kText = 1, kEnabled = 2, kVisible = 4, kCheck = 8, kMin = 16, kMax = 32, kPos = 64, kCount = 128 };
// Each of the eight named fields must appear for a control to be complete.
constexpr unsigned kAllFields = 255;

// Gathers one control's fields, which may arrive in any order; its lines are keyed by index until
// FinishControl orders them.
struct PendingControl {
    ControlState state;
    unsigned fields = 0;
    int lineCount = 0;
    std::map<int, std::string> lines;
};

bool DecodeControlField(const std::string& field, const std::string& value, PendingControl& c) {
    static const struct {
        const char* name;
        ControlField bit;
    } kNames[] = {{"t", kText}, {"e", kEnabled}, {"v", kVisible}, {"k", kCheck},
                  {"lo", kMin}, {"hi", kMax},    {"s", kPos},     {"n", kCount}};
    // DecodeFields has already refused duplicate keys, so each bit is set at most once per
    // control.
    for (const auto& n : kNames) {
        if (field != n.name) continue;
        switch (n.bit) {
        case kText: c.state.text = value; break;
        case kEnabled: if (!ParseBool(value, c.state.enabled)) return false; break;
        case kVisible: if (!ParseBool(value, c.state.visible)) return false; break;
        case kCheck: if (!ParseInt(value, c.state.check)) return false; break;
        case kMin: if (!ParseInt(value, c.state.sliderMin)) return false; break;
        case kMax: if (!ParseInt(value, c.state.sliderMax)) return false; break;
        case kPos: if (!ParseInt(value, c.state.sliderPos)) return false; break;
        case kCount: if (!ParseId(value, c.lineCount)) return false; break;
        }
        c.fields |= n.bit;
        return true;
    }
    std::string rest;
    int index = 0;
    // A field that is not named is a line, "l" followed by its index: "l3" stores lines[3].
    if (!StartsWith(field, "l", rest) || !ParseId(rest, index)) return false;
    c.lines[index] = value;
    return true;
}

bool FinishControl(PendingControl& c) {
    if (c.fields != kAllFields) return false;
    if (c.lines.size() != static_cast<std::size_t>(c.lineCount)) return false;
    if (!c.lines.empty() && c.lines.rbegin()->first != c.lineCount - 1) return false;
    for (auto& [index, line] : c.lines) c.state.lines.push_back(std::move(line));
    return true;
}

// Every field is written, so the all-fields check in FinishControl holds when the control is
// decoded.
void EncodeControl(int id, const ControlState& c, Fields& out) {
    const std::string key = "c" + std::to_string(id) + ".";
    out.emplace_back(key + "t", c.text);
    out.emplace_back(key + "e", Bool(c.enabled));
    out.emplace_back(key + "v", Bool(c.visible));
    out.emplace_back(key + "k", std::to_string(c.check));
    out.emplace_back(key + "lo", std::to_string(c.sliderMin));
    out.emplace_back(key + "hi", std::to_string(c.sliderMax));
    out.emplace_back(key + "s", std::to_string(c.sliderPos));
    out.emplace_back(key + "n", std::to_string(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i) out.emplace_back(key + "l" + std::to_string(i), c.lines[i]);
}

}  // namespace

std::string EncodeFields(const Fields& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Fields are joined by '\n' with no trailing newline. No fields give an empty text, which
        // DecodeFields reads back as no fields.
        if (i) out += '\n';
        Escape(fields[i].first, out);
        out += '=';
        Escape(fields[i].second, out);
    }
    return out;
}

bool DecodeFields(const std::string& text, Fields& fields) {
    fields.clear();
    if (text.empty()) return true;
    std::set<std::string> keys;
    std::size_t from = 0;
    while (true) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const std::size_t equals = text.find('=', from);
        // A line with no '=' fails; a trailing '\n' leaves such an empty last line, so it fails
        // too.
        if (equals == std::string::npos || equals >= end) return false;
        std::string key, value;
        if (!Unescape(text, from, equals, key) || !Unescape(text, equals + 1, end, value)) return false;
        // A repeated key fails the whole decode.
        if (!keys.insert(key).second) return false;
        fields.emplace_back(std::move(key), std::move(value));
        if (end == text.size()) return true;
        from = end + 1;
    }
}

// ---- request

std::string EncodeAgentRequest(const AgentRequest& r) {
    Fields f;
    f.emplace_back("id", r.agentId);
    f.emplace_back("seen", std::to_string(r.seen));
    if (r.bye) f.emplace_back("bye", "1");
    // The look's four fields go together or not at all, as DecodeAgentRequest requires.
    if (r.look) {
        f.emplace_back("look", std::to_string(r.look->look));
        f.emplace_back("app", r.look->appName);
        f.emplace_back("present", Bool(r.look->present));
        f.emplace_back("hung", Bool(r.look->hung));
    }
    for (const auto& [id, text] : r.texts) f.emplace_back("t" + std::to_string(id), text);
    for (const auto& [id, check] : r.checks) f.emplace_back("k" + std::to_string(id), std::to_string(check));
    for (const auto& [id, pos] : r.sliders) f.emplace_back("s" + std::to_string(id), std::to_string(pos));
    for (const AgentAct& a : r.acts) {
        const bool sys = a.kind == AgentAct::Kind::SysCommand;
        f.emplace_back("a" + std::to_string(a.number),
                       sys ? "sys," + std::to_string(a.id)
                           : "cmd," + std::to_string(a.id) + "," + std::to_string(a.code));
    }
    return EncodeFields(f);
}

bool DecodeAgentRequest(const std::string& text, AgentRequest& r) {
    r = AgentRequest{};
    Fields fields;
    if (!DecodeFields(text, fields)) return false;
    bool haveId = false;
    unsigned lookParts = 0;
    AgentLook look;
    std::vector<std::string> parts;
    for (const auto& [key, value] : fields) {
        std::string rest;
        int id = 0;
        unsigned long long number = 0;
        if (key == "id") {
            if (!ValidAgentId(value)) return false;
            r.agentId = value;
            haveId = true;
        } else if (key == "seen") {
            unsigned long long seen = 0;
            if (!ParseUnsigned(value, UINT64_MAX, seen)) return false;
            r.seen = seen;
        } else if (key == "bye") {
            if (!ParseBool(value, r.bye)) return false;
        } else if (key == "look") {
            if (!ParseUnsigned(value, ULLONG_MAX, look.look)) return false;
            lookParts |= 1;
        } else if (key == "app") {
            look.appName = value;
            lookParts |= 2;
        } else if (key == "present") {
            if (!ParseBool(value, look.present)) return false;
            lookParts |= 4;
        } else if (key == "hung") {
            if (!ParseBool(value, look.hung)) return false;
            lookParts |= 8;
        } else if (StartsWith(key, "t", rest) && ParseId(rest, id)) {
            r.texts.emplace_back(id, value);
        } else if (StartsWith(key, "k", rest) && ParseId(rest, id)) {
            int check = 0;
            if (!ParseInt(value, check)) return false;
            r.checks.emplace_back(id, check);
        } else if (StartsWith(key, "s", rest) && ParseId(rest, id)) {
            int pos = 0;
            if (!ParseInt(value, pos)) return false;
            r.sliders.emplace_back(id, pos);
        } else if (StartsWith(key, "a", rest) && ParseUnsigned(rest, ULLONG_MAX, number)) {
            AgentAct act;
            act.number = number;
            // A three-part "cmd" value is tried first. "sys,5" has too few commas for three parts
            // and falls through to the two-part test, while "cmd,5" fails both tests and is
            // refused.
            if (SplitComma(value, 3, parts) && parts[0] == "cmd") {
                if (!ParseId(parts[1], act.id) || !ParseInt(parts[2], act.code)) return false;
            } else if (SplitComma(value, 2, parts) && parts[0] == "sys") {
                act.kind = AgentAct::Kind::SysCommand;
                if (!ParseId(parts[1], act.id)) return false;
            } else {
                return false;
            }
            r.acts.push_back(act);
        } else {
            return false;
        }
    }
    // Bits 1, 2, 4 and 8 mark the look's parts; 15 means all four came, and a partial look fails
    // the decode.
    if (lookParts == 15) r.look = look;
    return haveId && (lookParts == 0 || lookParts == 15);
}

// ---- reply

std::string EncodeAgentReply(const AgentReply& r) {
    Fields f;
    f.emplace_back("v", std::to_string(r.version));
    f.emplace_back("edit", Bool(r.mayEdit));
    f.emplace_back("look", std::to_string(r.wantedLook));
    f.emplace_back("app", r.wantedApp);
    f.emplace_back("done", std::to_string(r.actsDone));
    f.emplace_back("full", Bool(r.full));
    for (const auto& [id, state] : r.controls) EncodeControl(id, state, f);
    for (std::size_t i = 0; i < r.menu.size(); ++i) {
        const ControlStore::MenuState& m = r.menu[i];
        f.emplace_back("m" + std::to_string(i),
                       std::to_string(m.command) + "," + Bool(m.checked) + "," + Bool(m.enabled) + "," + m.text);
    }
    for (const auto& [number, command] : r.runs) f.emplace_back("r" + std::to_string(number), command);
    return EncodeFields(f);
}

bool DecodeAgentReply(const std::string& text, AgentReply& r) {
    r = AgentReply{};
    Fields fields;
    if (!DecodeFields(text, fields)) return false;
    std::vector<std::pair<int, PendingControl>> controls;
    // Maps each control id to its slot, so controls keep the order in which their first field
    // appeared.
    std::map<int, std::size_t> controlAt;
    std::map<int, ControlStore::MenuState> menu;
    std::vector<std::string> parts;
    for (const auto& [key, value] : fields) {
        std::string rest;
        int id = 0;
        unsigned long long number = 0;
        if (key == "v") {
            unsigned long long version = 0;
            if (!ParseUnsigned(value, UINT64_MAX, version)) return false;
            r.version = version;
        } else if (key == "edit") {
            if (!ParseBool(value, r.mayEdit)) return false;
        } else if (key == "look") {
            if (!ParseUnsigned(value, ULLONG_MAX, r.wantedLook)) return false;
        } else if (key == "app") {
            r.wantedApp = value;
        } else if (key == "done") {
            if (!ParseUnsigned(value, ULLONG_MAX, r.actsDone)) return false;
        } else if (key == "full") {
            if (!ParseBool(value, r.full)) return false;
        } else if (StartsWith(key, "c", rest)) {
            // For example, "c12.t" leaves "12.t" here, which splits into id 12 and field "t".
            const std::size_t dot = rest.find('.');
            if (dot == std::string::npos || !ParseId(rest.substr(0, dot), id)) return false;
            auto [at, isNew] = controlAt.emplace(id, controls.size());
            if (isNew) controls.emplace_back(id, PendingControl{});
            if (!DecodeControlField(rest.substr(dot + 1), value, controls[at->second].second)) return false;
        } else if (StartsWith(key, "m", rest) && ParseId(rest, id)) {
            ControlStore::MenuState m;
            if (!SplitComma(value, 4, parts) || !ParseInt(parts[0], m.command) || !ParseBool(parts[1], m.checked) ||
                !ParseBool(parts[2], m.enabled))
                return false;
            m.text = parts[3];
            menu[id] = m;
        } else if (StartsWith(key, "r", rest) && ParseUnsigned(rest, ULLONG_MAX, number)) {
            r.runs.emplace_back(number, value);
        } else {
            return false;
        }
    }
    for (auto& [controlId, pending] : controls) {
        if (!FinishControl(pending)) return false;
        r.controls.emplace_back(controlId, std::move(pending.state));
    }
    // As with lines, menu indexes must run from 0 to size - 1 with no gaps.
    if (!menu.empty() && menu.rbegin()->first != static_cast<int>(menu.size()) - 1) return false;
    for (auto& [index, item] : menu) r.menu.push_back(std::move(item));
    return true;
}

bool operator==(const AgentAct& a, const AgentAct& b) {
    return a.number == b.number && a.kind == b.kind && a.id == b.id && a.code == b.code;
}

bool operator==(const AgentRequest& a, const AgentRequest& b) {
    // The looks are compared member by member, and only when both are present.
    const bool sameLook = a.look.has_value() == b.look.has_value() &&
                          (!a.look || (a.look->look == b.look->look && a.look->appName == b.look->appName &&
                                       a.look->present == b.look->present && a.look->hung == b.look->hung));
    return a.agentId == b.agentId && a.seen == b.seen && a.bye == b.bye && sameLook && a.texts == b.texts &&
           a.checks == b.checks && a.sliders == b.sliders && a.acts == b.acts;
}

bool operator==(const AgentReply& a, const AgentReply& b) {
    return a.version == b.version && a.mayEdit == b.mayEdit && a.wantedLook == b.wantedLook &&
           a.wantedApp == b.wantedApp && a.actsDone == b.actsDone && a.controls == b.controls &&
           a.menu == b.menu && a.full == b.full && a.runs == b.runs;
}

}  // namespace torvik
