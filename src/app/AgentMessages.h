// Stand-in until the mirror branch lands: the wire's types as the contract fixes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ControlStore.h"
#include "supervision/AgentRoster.h"

namespace torvik {

struct AgentAct {
    unsigned long long number;
    enum class Kind { Command, SysCommand } kind;
    int id;
    int code;
};

struct AgentRequest {
    std::string agentId;
    std::uint64_t seen = 0;
    bool bye = false;
    std::optional<AgentLook> look;
    std::vector<std::pair<int, std::string>> texts;
    std::vector<std::pair<int, int>> checks, sliders;
    std::vector<AgentAct> acts;
};

struct AgentReply {
    std::uint64_t version = 0;
    bool mayEdit = false;
    unsigned long long wantedLook = 0;
    std::string wantedApp;
    unsigned long long actsDone = 0;
    std::vector<std::pair<int, ControlState>> controls;
    std::vector<ControlStore::MenuState> menu;
    bool full = false;
    std::vector<std::pair<unsigned long long, std::string>> runs;
};

std::string EncodeAgentRequest(const AgentRequest&);
bool DecodeAgentRequest(const std::string&, AgentRequest&);
std::string EncodeAgentReply(const AgentReply&);
bool DecodeAgentReply(const std::string&, AgentReply&);

}  // namespace torvik
