// ResetHistory.txt as a torn write, a hand or a clock may leave it. Every line the
// reader takes as a record must come back the same when written and read again, or
// the reset limit and the next start's cause would change after the next record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FakeClock.h"
#include "supervision/ResetHistory.h"

namespace {

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    torvik::testing::FakeClock clock;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = WithoutLineEnd(text.substr(start, end - start));
        start = end + 1;
        torvik::ResetRecord record;
        if (!torvik::ParseResetRecord(line, clock, record) || record.cause.empty()) continue;
        int failures = 0;
        torvik::ParseWebsiteRecordDetail(record.detail, failures);
        const std::string written = WithoutLineEnd(torvik::ResetRecordLine(record));
        torvik::ResetRecord again;
        if (!torvik::ParseResetRecord(written, clock, again)) std::abort();
        if (again.utc != record.utc || again.cause != record.cause || again.Counted() != record.Counted()) std::abort();
        if (WithoutLineEnd(torvik::ResetRecordLine(again)) != written) std::abort();
    }
    return 0;
}
