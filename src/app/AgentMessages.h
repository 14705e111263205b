// What an agent and the service say to each other over the service's pipe, one
// request and one reply per exchange: `key=value` lines joined by "\n". In keys and
// values `%`, `=`, CR, LF and every byte below 0x20 are written `%XX` (uppercase hex);
// GBK bytes pass as they are (no GBK byte is one of those). Decoding is strict: a bad
// escape, a raw control byte or second `=`, a line without `=`, a duplicate or unknown
// key, or a number out of its range rejects the whole message.
//
// Request (agent -> service):
//   id=<16 hex>  seen=<version>  bye=1
//   look=<n> app=<name> present=0|1 hung=0|1      the answer to a look (all four, or none)
//   t<id>=<text>  k<id>=<check>  s<id>=<slider position>
//   a<n>=cmd,<control id>,<notification code> | sys,<command>
// Reply (service -> agent):
//   v=<version> edit=0|1 look=<n> app=<name> done=<n> full=0|1
//   c<id>.t=<text> c<id>.e=0|1 (enabled) c<id>.v=0|1 (visible) c<id>.k=<check>
//   c<id>.lo, c<id>.hi, c<id>.s = the slider's range and position
//   c<id>.n=<line count> and c<id>.l<i>=<line i> for each i below n
//   (a control's fields come all together: every one of them is written)
//   m<i>=<command>,<checked 0|1>,<enabled 0|1>,<text>   system-menu entry i, in order
//   r<n>=<command line>                            a command the agent runs once in its session
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ControlStore.h"
#include "supervision/AgentRoster.h"

namespace torvik {

using Fields = std::vector<std::pair<std::string, std::string>>;
std::string EncodeFields(const Fields& fields);
bool DecodeFields(const std::string& text, Fields& fields);

// A button or a system-menu command the agent's user chose; resent until `done` covers it.
// A SysCommand carries its command in `id` (and `code` 0).
struct AgentAct {
    unsigned long long number = 0;
    enum class Kind { Command, SysCommand } kind = Kind::Command;
    int id = 0;
    int code = 0;
};

struct AgentRequest {  // agent -> service, args {"/agent", EncodeAgentRequest(r)}
    std::string agentId;            // random 16 hex digits, fixed for the agent's life
    std::uint64_t seen = 0;         // the store version the agent has applied (0: send all)
    bool bye = false;
    std::optional<AgentLook> look;
    std::vector<std::pair<int, std::string>> texts;    // edits the agent changed
    std::vector<std::pair<int, int>> checks, sliders;
    std::vector<AgentAct> acts;
};

struct AgentReply {                 // exit code 0; a refused exchange: exit 3
    std::uint64_t version = 0;
    bool mayEdit = false;           // the agent's user may change settings, reset, pause
    unsigned long long wantedLook = 0;
    std::string wantedApp;
    unsigned long long actsDone = 0;  // highest act number carried out or refused
    std::vector<std::pair<int, ControlState>> controls;
    std::vector<ControlStore::MenuState> menu;
    bool full = false;              // a whole snapshot (after seen=0)
    std::vector<std::pair<unsigned long long, std::string>> runs;
};

std::string EncodeAgentRequest(const AgentRequest& request);
bool DecodeAgentRequest(const std::string& text, AgentRequest& request);
std::string EncodeAgentReply(const AgentReply& reply);
bool DecodeAgentReply(const std::string& text, AgentReply& reply);

bool operator==(const AgentAct& a, const AgentAct& b);
bool operator==(const AgentRequest& a, const AgentRequest& b);
bool operator==(const AgentReply& a, const AgentReply& b);

}  // namespace torvik
