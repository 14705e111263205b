#include "platform/HttpAnswer.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace torvik {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// A control byte, or a space when `spaceToo`: what could split a request line or a header.
bool Unsafe(const std::string& text, bool spaceToo) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (spaceToo && byte == 0x20)) return true;
    }
    return false;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (Digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `lower` is given in lower case; header names and codings are case-insensitive.
bool SameNoCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lower[i]) return false;
    return true;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == kNone) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "HTTP/1.x NNN reason" (the reason may be missing): the code, or 0.
int StatusOf(std::string_view line) {
    if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || !Digit(line[7]) || line[8] != ' ') return 0;
    if (line[9] < '1' || line[9] > '5' || !Digit(line[10]) || !Digit(line[11])) return 0;
    if (line.size() > 12 && line[12] != ' ') return 0;
    return (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
}

// Decimal digits and nothing else, within 64 bits.
bool Decimal(std::string_view text, std::uint64_t& value) {
    if (text.empty()) return false;
    value = 0;
    for (const char c : text) {
        if (!Digit(c)) return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (kMax - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// A chunk's size line: hex digits within 64 bits, then blanks or ";extensions" if anything.
bool ChunkSize(std::string_view line, std::uint64_t& size) {
    size = 0;
    std::size_t at = 0;
    for (; at < line.size(); ++at) {
        const int digit = HexDigit(line[at]);
        if (digit < 0) break;
        if (size > (kMax >> 4)) return false;
        size = (size << 4) | static_cast<std::uint64_t>(digit);
    }
    if (at == 0) return false;  // empty, or a sign
    const std::string_view after = Trimmed(line.substr(at));
    return after.empty() || after.front() == ';';
}

// What the head says of the body.
struct Framing {
    bool chunked = false;
    bool unknownCoding = false;  // a transfer coding this client cannot undo
    bool lengthGiven = false;
    bool lengthBad = false;  // not digits, or two lengths that differ
    std::uint64_t length = 0;
};

// The header lines, each ending in CRLF. False when a line is no "name: value".
bool ReadHeaders(std::string_view lines, Framing& framing) {
    std::size_t at = 0;
    while (at < lines.size()) {
        const std::size_t end = lines.find("\r\n", at);
        const std::string_view line = lines.substr(at, end - at);
        at = end + 2;
        const std::size_t colon = line.find(':');
        if (colon == kNone || colon == 0) return false;
        const std::string_view name = line.substr(0, colon);
        if (name.find_first_of(" \t") != kNone) return false;
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (SameNoCase(name, "transfer-encoding")) {
            if (SameNoCase(value, "chunked"))
                framing.chunked = true;
            else if (!SameNoCase(value, "identity"))
                framing.unknownCoding = true;
        } else if (SameNoCase(name, "content-length")) {
            std::uint64_t length = 0;
            if (!Decimal(value, length) || (framing.lengthGiven && length != framing.length)) framing.lengthBad = true;
            framing.lengthGiven = true;
            framing.length = length;
        }
    }
    return true;
}

// The chunks joined into `out`, up to the zero-size chunk (trailers are not needed). Each
// size line and chunk is looked at once, in place: time linear in `rest`, and `out`
// never past `maxBody` whatever sizes the lines claim.
bool JoinChunks(std::string_view rest, std::size_t maxBody, std::string& out) {
    std::size_t at = 0;
    for (;;) {
        const std::size_t lineEnd = rest.find("\r\n", at);
        std::uint64_t size = 0;
        if (lineEnd == kNone || !ChunkSize(rest.substr(at, lineEnd - at), size)) return false;
        at = lineEnd + 2;
        if (size == 0) return true;
        if (size > rest.size() - at || size > maxBody - out.size()) return false;
        const auto length = static_cast<std::size_t>(size);
        if (rest.compare(at + length, 2, "\r\n") != 0) return false;
        out.append(rest.data() + at, length);
        at += length + 2;
    }
}

}  // namespace

std::optional<std::string> HttpGetRequest(const std::string& host, int port, const std::string& path,
                                          const std::string& token) {
    if (path.empty() || Unsafe(path, true) || Unsafe(host, true) || Unsafe(token, true)) return std::nullopt;
    // HTTP/1.0: the server closes the connection after its answer.
    std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + host + ":" + std::to_string(port) +
                          "\r\nAccept: application/json\r\n";
    if (!token.empty()) request += "Authorization: Bearer " + token + "\r\n";
    return request + "Connection: close\r\n\r\n";
}

HttpAnswer DecodeHttpAnswer(const std::string& received, std::size_t maxBody) {
    HttpAnswer answer;
    const std::string_view all(received);
    const std::size_t lineEnd = all.find("\r\n");
    if (lineEnd == kNone) return answer;
    answer.status = StatusOf(all.substr(0, lineEnd));
    if (answer.status == 0) return answer;
    const std::size_t headEnd = all.find("\r\n\r\n", lineEnd);
    Framing framing;
    // The header lines with their CRLFs; none when the blank line follows the status line.
    if (headEnd == kNone || !ReadHeaders(all.substr(lineEnd + 2, headEnd - lineEnd), framing) ||
        framing.unknownCoding)
        return answer;
    const std::string_view rest = all.substr(headEnd + 4);
    // Past the bound the body is not readable rather than cut: a cut body is not the answer
    // the miner gave, and half a document must not pass for a whole one.
    if (framing.chunked) {
        answer.readable = JoinChunks(rest, maxBody, answer.body);
    } else if (framing.lengthGiven) {
        // Fewer bytes than the length says is an answer cut short; more are not its body.
        answer.readable = !framing.lengthBad && framing.length <= maxBody && framing.length <= rest.size();
        if (answer.readable) answer.body = rest.substr(0, static_cast<std::size_t>(framing.length));
    } else {
        answer.readable = rest.size() <= maxBody;
        if (answer.readable) answer.body = rest;
    }
    if (!answer.readable) answer.body.clear();
    return answer;
}

}  // namespace torvik
