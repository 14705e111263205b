// ResetHistory.txt as a torn write, a hand or a clock may leave it. What the reader
// takes must come back the same when written and read again, or the reset limit would
// count differently after the next record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "supervision/ResetHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<long long> times;
    if (!torvik::ResetHistory::Parse(std::string(reinterpret_cast<const char*>(data), size), times)) return 0;
    std::vector<long long> again;
    if (!torvik::ResetHistory::Parse(torvik::ResetHistory::Text(times), again)) std::abort();
    const std::size_t kept = times.size() > torvik::kResetHistoryKept ? torvik::kResetHistoryKept : times.size();
    if (again != std::vector<long long>(times.end() - static_cast<std::ptrdiff_t>(kept), times.end())) std::abort();
    return 0;
}
