// A script's arguments, as the caller and the running copy both parse them: the input's
// words are separated by NUL bytes, as they are in the request the caller hands over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ScriptCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= bytes.size();) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        args.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (size == 0) args.clear();
    const torvik::ScriptParse parse = torvik::ParseScriptCommand(args);
    if (!parse.ok) {
        if (parse.error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const torvik::ScriptCommand& c = parse.command;
    if (c.verb == torvik::ScriptVerb::Pause &&
        (c.minutes < torvik::kPauseMinutesMin || c.minutes > torvik::kPauseMinutesMax))
        std::abort();
    // The reason goes into one log line: never empty, never too long, no control character.
    if (c.verb == torvik::ScriptVerb::Reset) {
        if (c.reason.empty() || c.reason.size() > torvik::kResetReasonMaxBytes) std::abort();
        for (const char ch : c.reason)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) std::abort();
    }
    return 0;
}
