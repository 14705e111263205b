/*
 * Turns raw request bytes into the metrics server's replies. ExamineRequest decides when a whole
 * head has arrived; AnswerRequest then reads its request line and picks a 400, 404, 405 or 200
 * reply. Every reply is built by Response and ends with Connection: close.
 */
#include "platform/MetricsHttp.h"

namespace torvik {
namespace {

constexpr const char* kPointer = "Torvik metrics are at /metrics\n";

std::string Response(int status, const char* reason, const std::string& contentType, const std::string& body,
                     const char* extraHeader = "") {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeader +
           "Connection: close\r\n\r\n" + body;
}

}  // namespace

RequestProgress ExamineRequest(const std::string& received) {
    const std::size_t end = received.find("\r\n\r\n");
    // A head is complete only if its closing blank line ends within kMaxRequestBytes; 8192 bytes
    // with no blank line give TooLarge.
    if (end != std::string::npos && end + 4 <= kMaxRequestBytes) return RequestProgress::Complete;
    return received.size() >= kMaxRequestBytes ? RequestProgress::TooLarge : RequestProgress::Incomplete;
}

std::string AnswerRequest(const std::string& head, const std::string& metricsText) {
    const std::size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const std::size_t space1 = line.find(' ');
    const std::size_t space2 = space1 == std::string::npos ? space1 : line.find(' ', space1 + 1);
    // The line needs two spaces with "HTTP/" after the second, so "GET /metrics" alone gets a 400.
    if (space2 == std::string::npos || line.compare(space2 + 1, 5, "HTTP/") != 0)
        return StatusResponse(400, "Bad Request");
    const std::string method = line.substr(0, space1);
    std::string target = line.substr(space1 + 1, space2 - space1 - 1);
    // "/metrics?x=1" is served as "/metrics".
    target = target.substr(0, target.find('?'));  // a scraper may add parameters
    const char* const textType = "text/plain; charset=utf-8";
    // The target is checked before the method, so a POST to an unknown path gets 404, not 405.
    if (target != "/metrics" && target != "/") return Response(404, "Not Found", textType, "Not found\n");
    if (method != "GET" && method != "HEAD")
        return Response(405, "Method Not Allowed", textType, "Only GET\n", "Allow: GET, HEAD\r\n");
    const std::string body = target == "/" ? kPointer : metricsText;
    const std::string contentType = target == "/" ? textType : "text/plain; version=0.0.4; charset=utf-8";
    std::string response = Response(200, "OK", contentType, body);
    // HEAD keeps the Content-Length of the GET body but drops the body bytes.
    if (method == "HEAD") response.resize(response.size() - body.size());
    return response;
}

std::string StatusResponse(int status, const char* reason) {
    return Response(status, reason, "text/plain; charset=utf-8", "");
}

}  // namespace torvik
