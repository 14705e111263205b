// The end of RunLog.txt, cut anywhere (the reader takes its last bytes), and the line
// logged about it in both languages. The first byte says whether the tail starts at the
// file's start.
#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/LastRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool fromStart = (data[0] & 1) != 0;
    const torvik::LastRun run = torvik::ReadLastRun(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), fromStart);
    for (torvik::LanguageIndex language : {torvik::kEnglish, torvik::kChinese})
        (void)torvik::LastRunMessage(run, language);
    return 0;
}
