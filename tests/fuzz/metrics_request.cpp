// What a scraper (or anyone who reaches the port) sends the metrics server: the bytes
// received so far are examined, and a complete head is answered, as the server does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/MetricsHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string received(reinterpret_cast<const char*>(data), size);
    if (torvik::ExamineRequest(received) != torvik::RequestProgress::Complete) return 0;
    const std::string answer = torvik::AnswerRequest(received, "torvik_up 1\n");
    // Every answer is a whole HTTP/1.1 response whose head ends before any body.
    if (answer.compare(0, 9, "HTTP/1.1 ") != 0 || answer.find("\r\n\r\n") == std::string::npos) std::abort();
    return 0;
}
