// The metrics server's answers, apart from the sockets: what a request may be and
// what it gets. It serves GET /metrics and a pointer at GET /, and nothing else:
// no request can change anything.
#pragma once

#include <cstddef>
#include <string>

namespace torvik {

constexpr std::size_t kMaxRequestBytes = 8192;
constexpr unsigned kRequestDeadlineMs = 2000;  // for a whole request head to arrive
// Enough for a fleet's scrapers; when all are taken, the connection that has waited
// longest for its head gives way to the new one, so slow clients cannot hold the port.
constexpr int kMaxMetricsConnections = 32;

enum class RequestProgress { Incomplete, Complete, TooLarge };

// Whether the bytes received so far hold a whole request head.
RequestProgress ExamineRequest(const std::string& received);

// The whole HTTP response to a complete request head; the connection closes after it.
std::string AnswerRequest(const std::string& head, const std::string& metricsText);

// A response with a status and no body, for requests that are dropped.
std::string StatusResponse(int status, const char* reason);

}  // namespace torvik
