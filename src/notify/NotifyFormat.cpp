/*
 * Builds the request bodies for each chat service's webhook and reads the host out of a
 * notification URL. One table ties each format to its name, the hosts that imply it, its content
 * type and its body builder: FormatForHost picks a row by host, FormatByName by a configured name,
 * and BuildBody applies the chosen row to a message. UrlHost and UrlHoldsUserInfo share Authority,
 * which lowercases the URL and splits off its authority; a URL carrying user info yields no host.
 * JsonString and FormValue escape text for the two body encodings.
 */
#include "notify/NotifyFormat.h"

#include <cctype>
#include <cstdio>

namespace torvik {
namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kForm = "application/x-www-form-urlencoded; charset=utf-8";

std::string WeComBody(const NotifyMessage& m) {
    return "{\"msgtype\":\"text\",\"text\":{\"content\":" + JsonString(m.text) + "}}";
}
std::string FeishuBody(const NotifyMessage& m) {
    return "{\"msg_type\":\"text\",\"content\":{\"text\":" + JsonString(m.text) + "}}";
}
std::string TextBody(const NotifyMessage& m) { return "{\"text\":" + JsonString(m.text) + "}"; }
std::string ContentBody(const NotifyMessage& m) { return "{\"content\":" + JsonString(m.text) + "}"; }
std::string ServerChanBody(const NotifyMessage& m) {
    return "title=" + FormValue("Torvik " + m.computer) + "&desp=" + FormValue(m.text);
}
std::string JsonBody(const NotifyMessage& m) {
    return "{\"host\":" + JsonString(m.computer) + ",\"event\":" + JsonString(m.event) +
           ",\"time\":" + JsonString(m.time) + ",\"text\":" + JsonString(m.text) + "}";
}

struct FormatRow {
    NotifyFormat format;
    const char* name;
    const char* hosts[2];  // the hook hosts that call for it
    const char* contentType;
    std::string (*body)(const NotifyMessage&);
};
// The Json row must stay last: RowOf falls back to the last row, and its null hosts never match in
// FormatForHost. DingTalk shares the WeCom body builder.
const FormatRow kFormats[] = {
    {NotifyFormat::WeCom, "wecom", {"qyapi.weixin.qq.com", nullptr}, kJson, WeComBody},
    {NotifyFormat::DingTalk, "dingtalk", {"oapi.dingtalk.com", nullptr}, kJson, WeComBody},
    {NotifyFormat::Feishu, "feishu", {"open.feishu.cn", "open.larksuite.com"}, kJson, FeishuBody},
    {NotifyFormat::Telegram, "telegram", {"api.telegram.org", nullptr}, kJson, TextBody},
    {NotifyFormat::Discord, "discord", {"discord.com", "discordapp.com"}, kJson, ContentBody},
    {NotifyFormat::Slack, "slack", {"hooks.slack.com", nullptr}, kJson, TextBody},
    {NotifyFormat::ServerChan, "serverchan", {"sctapi.ftqq.com", nullptr}, kForm, ServerChanBody},
    {NotifyFormat::Json, "json", {nullptr, nullptr}, kJson, JsonBody},
};

const FormatRow& RowOf(NotifyFormat format) {
    for (const FormatRow& row : kFormats)
        if (row.format == format) return row;
    // Only reached for a format with no row of its own; it gets the Json row.
    return kFormats[sizeof kFormats / sizeof kFormats[0] - 1];
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

namespace {

// The authority of an http or https URL (user info, host, port), lower case; false for
// any other URL.
bool Authority(const std::string& url, std::string& authority, std::string& rest) {
    // Lowercasing first makes the scheme test case-blind; the authority and rest also come back in
    // lower case.
    const std::string lower = Lower(url);
    std::size_t start;
    if (lower.compare(0, 7, "http://") == 0)
        start = 7;
    else if (lower.compare(0, 8, "https://") == 0)
        start = 8;
    else
        return false;
    // The authority ends at the first '/', '?' or '#' after the scheme: for host h, port 8443 and
    // path /x?y, authority is "h:8443" and rest "/x?y".
    const std::size_t end = lower.find_first_of("/?#", start);
    authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    rest = end == std::string::npos ? "" : lower.substr(end);
    return true;
}

// The port part of an authority without user info: after the host's last ':'.
std::string PortPart(const std::string& authority) {
    // For an IPv6 literal the colon search starts at its ']' so the address's own colons are
    // skipped; an unclosed '[' searches from the start.
    const std::size_t close = !authority.empty() && authority[0] == '[' ? authority.find(']') : 0;
    const std::size_t colon = authority.find(':', close == std::string::npos ? 0 : close);
    return colon == std::string::npos ? "" : authority.substr(colon + 1);
}

}  // namespace

bool UrlHoldsUserInfo(const std::string& url) {
    std::string authority, rest;
    if (!Authority(url, authority, rest)) return false;
    if (authority.find('@') != std::string::npos) return true;
    // A password holding '/' ends the authority early: "user:pa/ss@host" reads as the
    // host "user" with the port "pa". Such a port, and an '@' before the query, give it away.
    const std::string port = PortPart(authority);
    // An empty port counts as a number, so a plain host or "host:" never trips this check.
    const bool portIsNumber = port.find_first_not_of("0123456789") == std::string::npos;
    // Trace: with authority "user:pa" and rest "/ss@host/x", the port "pa" is not a number and the
    // '@' comes before any '?' or '#', so the URL holds user info.
    return !portIsNumber && rest.substr(0, rest.find_first_of("?#")).find('@') != std::string::npos;
}

std::string UrlHost(const std::string& url) {
    std::string authority, rest;
    // An empty host is what leaves notifications off in Notifier.
    if (!Authority(url, authority, rest) || UrlHoldsUserInfo(url)) return "";
    if (!authority.empty() && authority[0] == '[') {  // an IPv6 literal keeps its colons
        const std::size_t close = authority.find(']');
        return close == std::string::npos ? "" : authority.substr(0, close + 1);
    }
    // The host ends at the first ':'; with no port find gives npos and substr keeps the whole
    // authority.
    return authority.substr(0, authority.find(':'));
}

bool FormatByName(const std::string& name, NotifyFormat& format) {
    // Matched case-blind against the lower-case row names; on no match `format` is left as it was,
    // so the host's format stands.
    const std::string lower = Lower(name);
    for (const FormatRow& row : kFormats)
        if (lower == row.name) {
            format = row.format;
            return true;
        }
    return false;
}

NotifyFormat FormatForHost(const std::string& host) {
    // Any host listed under no row, IP literals included, gets Json.
    const std::string lower = Lower(host);
    for (const FormatRow& row : kFormats)
        for (const char* h : row.hosts)
            if (h && lower == h) return row.format;
    return NotifyFormat::Json;
}

const char* FormatName(NotifyFormat format) { return RowOf(format).name; }

NotifyBody BuildBody(NotifyFormat format, const NotifyMessage& message) {
    const FormatRow& row = RowOf(format);
    return NotifyBody{row.contentType, row.body(message)};
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string FormValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Only unreserved characters stay as they are; every other byte, UTF-8 ones included,
        // becomes upper-case %XX, e.g. a space gives "%20".
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

}  // namespace torvik
