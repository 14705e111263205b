// What an agent and the service send each other over the pipe: any bytes are tried as
// a request and as a reply; what decodes must encode and decode back to the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/AgentMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    torvik::Fields fields;
    if (torvik::DecodeFields(bytes, fields)) {
        torvik::Fields back;
        if (!torvik::DecodeFields(torvik::EncodeFields(fields), back) || !(back == fields)) std::abort();
    }

    torvik::AgentRequest request;
    if (torvik::DecodeAgentRequest(bytes, request)) {
        torvik::AgentRequest back;
        if (!torvik::DecodeAgentRequest(torvik::EncodeAgentRequest(request), back) || !(back == request))
            std::abort();
    }

    torvik::AgentReply reply;
    if (torvik::DecodeAgentReply(bytes, reply)) {
        torvik::AgentReply back;
        if (!torvik::DecodeAgentReply(torvik::EncodeAgentReply(reply), back) || !(back == reply)) std::abort();
    }
    return 0;
}
