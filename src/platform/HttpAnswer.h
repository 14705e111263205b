// The miner API's HTTP exchange apart from the socket: the bytes of the GET, and the
// bytes that came back decoded into a status and a body. Whatever the peer sends, the
// decoding takes time linear in what came and keeps no more body than the caller allows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace torvik {

// "GET <path> HTTP/1.0" with Host, Accept: application/json and Connection: close, and
// "Authorization: Bearer <token>" when the token is not empty. Nothing when the host,
// the path or the token holds a byte that could end a line or a field early (a control
// byte, a space): such a request is never sent.
std::optional<std::string> HttpGetRequest(const std::string& host, int port, const std::string& path,
                                          const std::string& token);

struct HttpAnswer {
    int status = 0;         // the status line's code; 0 when there is no status line
    bool readable = false;  // the status line, the head and the body were all decoded
    std::string body;       // the body, chunks joined; empty when not readable
};

// `received`: all that came, head and body. A body longer than `maxBody` is not readable.
HttpAnswer DecodeHttpAnswer(const std::string& received, std::size_t maxBody);

}  // namespace torvik
