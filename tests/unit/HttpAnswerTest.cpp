// The miner API's HTTP exchange without a socket: the GET's bytes, the bearer token and
// what must never reach a header line; the answer's status line, head, length and chunks,
// and hostile answers that must end unreadable with bounded memory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/HttpAnswer.h"
#include "supervision/MinerAnswer.h"

namespace torvik::testing {
namespace {

// Whole pieces are appended until totalBytes is reached, so the result can overshoot by up to
// piece.size() - 1. For example, the 6-byte piece "1\r\nA\r\n" with 10 bytes asked gives 12. The
// reserve covers that overshoot.
std::string Repeated(const std::string& piece, std::size_t totalBytes) {
    std::string out;
    out.reserve(totalBytes + piece.size());
    while (out.size() < totalBytes) out += piece;
    return out;
}

// HttpGetRequest gives nullopt whenever the host, path or token holds a byte that could end or
// split a request or header line. The Authorization line is added only for a non-empty token,
// between Accept and Connection.
TEST(HttpAnswer, TheGetCarriesTheTokenOnlyWhenThereIsOneAndNeverALineOfTheSender) {
    const std::string plain =
        "GET /summary HTTP/1.0\r\nHost: 192.168.1.20:4067\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
    const std::string withToken =
        "GET /summary HTTP/1.0\r\nHost: 192.168.1.20:4067\r\nAccept: application/json\r\n"
        "Authorization: Bearer abc\r\nConnection: close\r\n\r\n";
    const struct {
        const char* name;
        std::string host, path, token;
        std::optional<std::string> request;
    } cases[] = {
        {"no token", "192.168.1.20", "/summary", "", plain},
        {"a token", "192.168.1.20", "/summary", "abc", withToken},
        {"a token of URL-safe punctuation", "10.0.0.1", "/api/v1/status?a=1&b=%20", "a.b-c_d~e+f/g==",
         std::string("GET /api/v1/status?a=1&b=%20 HTTP/1.0\r\nHost: 10.0.0.1:4067\r\nAccept: application/json\r\n"
                     "Authorization: Bearer a.b-c_d~e+f/g==\r\nConnection: close\r\n\r\n")},
        {"a token with CR LF", "10.0.0.1", "/", "abc\r\nX-Injected: 1", std::nullopt},
        {"a token with a lone LF", "10.0.0.1", "/", "abc\nX: 1", std::nullopt},
        {"a token with a space", "10.0.0.1", "/", "abc def", std::nullopt},
        {"a token with a tab", "10.0.0.1", "/", "abc\tdef", std::nullopt},
        {"a token with a NUL", "10.0.0.1", "/", std::string("abc\0def", 7), std::nullopt},
        {"a token with DEL", "10.0.0.1", "/", "abc\x7f", std::nullopt},
        {"a path with CR LF", "10.0.0.1", "/a\r\nX-Injected: 1", "", std::nullopt},
        {"a path with a space", "10.0.0.1", "/a HTTP/1.1", "", std::nullopt},
        {"a path with a control byte", "10.0.0.1", "/a\x01", "", std::nullopt},
        {"an empty path", "10.0.0.1", "", "", std::nullopt},
        {"a host with CR LF", "10.0.0.1\r\nX: 1", "/", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing optionals checks both that a request was refused and, when one is made, its
        // exact bytes.
        EXPECT_EQ(HttpGetRequest(c.host, 4067, c.path, c.token), c.request);
    }
}

// Each answer gives a status, a readable flag and a body. A missing or malformed status line gives
// status 0. Once a status is parsed, a later failure keeps it but clears readable, and an
// unreadable answer always has an empty body.
TEST(HttpAnswer, DecodesTheStatusTheHeadAndTheBodyOrSaysItCannot) {
    const std::size_t kMax = kMinerAnswerMaxBytes;
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const std::string json = R"({"hashrate":5})";
    // 1 MB of size lines: each claims the rest of the body (or far more) at once.
    const std::string minusOnes = chunked + Repeated("-1\r\n", kMax);
    // Every line here claims 0xffffffff bytes, far more than remains, so the decoder must refuse
    // at the first line rather than allocate or scan for the claimed amount.
    const std::string allOnes = chunked + Repeated("ffffffff\r\n", kMax);
    // 1 MB of one-byte chunks: every line is sound; time and memory must stay linear.
    const std::string tinyChunks = Repeated("1\r\nA\r\n", kMax);
    // Repeated adds whole 6-byte chunks, so the size divides exactly by 6, and the quotient is the
    // number of one-byte chunks, which is also the body length.
    const std::size_t tinyCount = tinyChunks.size() / 6;
    const struct {
        const char* name;
        std::string received;
        int status;
        bool readable;
        std::string body;
        // The largest body accepted. A length or a run of chunks past it makes the answer
        // unreadable, and exactly the bound is still accepted, as the json.size() cases show.
        std::size_t maxBody;
    } cases[] = {
        // The status line.
        {"a 200 with its length", ok + "Content-Type: application/json\r\nContent-Length: 14\r\n\r\n" + json, 200,
         true, json, kMax},
        {"a 401 keeps its status and body", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 24\r\n\r\n"
                                            R"({"error":"Unauthorized"})",
         401, true, R"({"error":"Unauthorized"})", kMax},
        {"a 302 is a status like any other, not followed",
         "HTTP/1.1 302 Found\r\nLocation: http://10.0.0.9/\r\nContent-Length: 0\r\n\r\n", 302, true, "", kMax},
        {"a 503 of HTTP/1.0 with no reason and no length", "HTTP/1.0 503\r\n\r\nbusy", 503, true, "busy", kMax},
        {"garbage instead of a status line", "<html><body>hello</body></html>\r\n\r\n", 0, false, "", kMax},
        {"another protocol", "ICY 200 OK\r\n\r\n" + json, 0, false, "", kMax},
        {"HTTP/2", "HTTP/2 200\r\n\r\n" + json, 0, false, "", kMax},
        {"a status of two digits", "HTTP/1.1 20 OK\r\n\r\n" + json, 0, false, "", kMax},
        {"a status of four digits", "HTTP/1.1 2000 OK\r\n\r\n" + json, 0, false, "", kMax},
        {"a status of letters", "HTTP/1.1 2x0 OK\r\n\r\n" + json, 0, false, "", kMax},
        {"nothing", "", 0, false, "", kMax},
        {"a status line never ended", "HTTP/1.1 200 OK", 0, false, "", kMax},
        // The head.
        {"a head without its end keeps the status", ok + "Content-Length: 14\r\n" + json, 200, false, "", kMax},
        {"a header line without a colon", ok + "Content-Length 14\r\n\r\n" + json, 200, false, "", kMax},
        {"a header line with a blank in its name", ok + "Content Length: 14\r\n\r\n" + json, 200, false, "", kMax},
        {"names in any case", ok + "content-LENGTH:2\r\n\r\n{}junk", 200, true, "{}", kMax},
        {"a transfer coding that cannot be undone", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 200,
         false, "", kMax},
        // The length.
        {"no length: the body runs to the end", ok + "Content-Type: application/json\r\n\r\n" + json, 200, true,
         json, kMax},
        {"more than the length: cut at it", ok + "Content-Length: 2\r\n\r\n{}{\"x\":1}", 200, true, "{}", kMax},
        {"less than the length", ok + "Content-Length: 15\r\n\r\n" + json, 200, false, "", kMax},
        {"a length of letters", ok + "Content-Length: 1a\r\n\r\n" + json, 200, false, "", kMax},
        {"a negative length", ok + "Content-Length: -1\r\n\r\n" + json, 200, false, "", kMax},
        {"a length with a sign", ok + "Content-Length: +14\r\n\r\n" + json, 200, false, "", kMax},
        {"an empty length", ok + "Content-Length:\r\n\r\n" + json, 200, false, "", kMax},
        {"a length past 64 bits", ok + "Content-Length: 18446744073709551617\r\n\r\n" + json, 200, false, "", kMax},
        {"two lengths that differ", ok + "Content-Length: 2\r\nContent-Length: 14\r\n\r\n" + json, 200, false, "",
         kMax},
        {"a length among blanks", ok + "Content-Length: \t14 \r\n\r\n" + json, 200, true, json, kMax},
        // Chunks.
        {"chunks with extensions", chunked + "5;name=value\r\nhello\r\n6 ; x=\"y\"\r\n world\r\n0\r\n\r\n", 200, true,
         "hello world", kMax},
        {"hex sizes in any case, and trailers", ok + "TRANSFER-ENCODING: Chunked\r\n\r\nA\r\n0123456789\r\nb\r\n"
                                                     "abcdefghijk\r\n0\r\nX-Trailer: 1\r\n\r\n",
         200, true, "0123456789abcdefghijk", kMax},
        {"chunks win over a length", ok + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
         200, true, "{}", kMax},
        {"a size of -1", chunked + "-1\r\n" + json + "\r\n0\r\n\r\n", 200, false, "", kMax},
        {"a size of ffffffff", chunked + "ffffffff\r\n" + json + "\r\n0\r\n\r\n", 200, false, "", kMax},
        {"a size of the most 64 bits hold", chunked + "ffffffffffffffff\r\n" + json + "\r\n0\r\n\r\n", 200, false, "",
         kMax},
        // Added to where it starts, this size would come back onto its own line's CRLF.
        {"a size that wraps round, with no bound", chunked + "fffffffffffffffe\r\n" + json + "\r\n0\r\n\r\n", 200,
         false, "", SIZE_MAX},
        {"a size of 17 hex digits", chunked + "10000000000000000\r\n" + json + "\r\n0\r\n\r\n", 200, false, "", kMax},
        {"a size larger than what is left", chunked + "f\r\n" + json + "\r\n0\r\n\r\n", 200, false, "", kMax},
        {"a size of letters", chunked + "xyz\r\n" + json + "\r\n0\r\n\r\n", 200, false, "", kMax},
        {"an empty size line", chunked + "\r\n" + json + "\r\n0\r\n\r\n", 200, false, "", kMax},
        {"a size line without CRLF", chunked + "e", 200, false, "", kMax},
        {"a chunk not followed by CRLF", chunked + "e\r\n" + json + "XX0\r\n\r\n", 200, false, "", kMax},
        {"chunks without the last one", chunked + "e\r\n" + json + "\r\n", 200, false, "", kMax},
        {"1 MB of -1 size lines", minusOnes, 200, false, "", kMax},
        {"1 MB of ffffffff size lines", allOnes, 200, false, "", kMax},
        {"1 MB of one-byte chunks", chunked + tinyChunks + "0\r\n\r\n", 200, true, std::string(tinyCount, 'A'), kMax},
        {"1 MB of one-byte chunks cut short", chunked + tinyChunks + "1\r\n", 200, false, "", kMax},
        // The bound on the body.
        {"a body as long as the bound", ok + "\r\n" + json, 200, true, json, json.size()},
        {"a body past the bound", ok + "\r\n" + json, 200, false, "", json.size() - 1},
        {"a length past the bound", ok + "Content-Length: 14\r\n\r\n" + json, 200, false, "", json.size() - 1},
        {"chunks up to the bound", chunked + "5\r\nhello\r\n5\r\nworld\r\n0\r\n\r\n", 200, true, "helloworld", 10},
        {"chunks past the bound", chunked + "5\r\nhello\r\n5\r\nworld\r\n0\r\n\r\n", 200, false, "", 9},
        {"1 MB of one-byte chunks past a small bound", chunked + tinyChunks + "0\r\n\r\n", 200, false, "", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // DecodeHttpAnswer reads the whole answer from one buffer and needs no socket.
        const HttpAnswer a = DecodeHttpAnswer(c.received, c.maxBody);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.readable, c.readable);
        // Compared whole, shown short: some bodies are a megabyte.
        EXPECT_TRUE(a.body == c.body) << a.body.size() << " bytes: " << a.body.substr(0, 80);
    }
}

// Each chunk is taken in place: a decoding that copied the rest of the body at each
// chunk would take tens of seconds here, where one pass takes a few milliseconds.
TEST(HttpAnswer, TwoMegabytesOfChunksDecodeInOnePass) {
    const std::string received =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Repeated("1\r\nA\r\n", 2 * 1024 * 1024) + "0\r\n\r\n";
    const auto start = std::chrono::steady_clock::now();
    // SIZE_MAX as the bound means the body limit plays no part, and the time limit alone is under
    // test.
    const HttpAnswer a = DecodeHttpAnswer(received, SIZE_MAX);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(a.readable);
    // 2097152 / 6 is 349525 in integer division, and the rounded-up piece adds one, giving 349526
    // bytes of body.
    EXPECT_EQ(a.body.size(), 2 * 1024 * 1024 / 6 + 1);
    // Five seconds is generous for a single pass, but far short of what copying the remainder at
    // every chunk would cost.
    EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
}  // namespace torvik::testing
