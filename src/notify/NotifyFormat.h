// The shapes of message the chat apps' web hooks take, chosen by the hook's host
// unless the settings name one, and the body of one message in each.
#pragma once

#include <string>

namespace torvik {

enum class NotifyFormat { WeCom, DingTalk, Feishu, Telegram, Discord, Slack, ServerChan, Json };

// One message, every text UTF-8.
struct NotifyMessage {
    std::string computer;  // the PC's name
    std::string event;     // "start", "link_lost", "link_found", "reset_limit", "reset_history", "miner_api",
                           // "miner_restart", "test"
    std::string time;      // "YYYY-MM-DD HH:MM:SS", local
    std::string text;      // what the owner reads
};

struct NotifyBody {
    std::string contentType;
    std::string bytes;
};

// The host of an http:// or https:// URL, lower case, without user, port, path or
// query: the only part of the URL the log may name (the rest may hold a secret).
// Empty when the URL is not http or https, names no host or holds a user name or password.
std::string UrlHost(const std::string& url);
// True for an http:// or https:// URL holding a user name or password (refused: the
// request would send them in the clear to whatever host the URL is read as).
bool UrlHoldsUserInfo(const std::string& url);

// The format of the name `NotifyFormat=` gives; false for a name no format has.
bool FormatByName(const std::string& name, NotifyFormat& format);
// The format the host calls for; Json for a host no chat app has.
NotifyFormat FormatForHost(const std::string& host);
const char* FormatName(NotifyFormat format);

NotifyBody BuildBody(NotifyFormat format, const NotifyMessage& message);

// `text` as a JSON string, quotes included: quotes, backslashes and control
// characters escaped, other bytes (UTF-8) as they are.
std::string JsonString(const std::string& text);
// `text` as a form value: every byte but letters, digits and -._~ as %XX.
std::string FormValue(const std::string& text);

}  // namespace torvik
