// The commands that arrived on the scripts' channel, between the channel's thread
// (which reads them and waits for the answer) and the window's thread (which alone
// carries them out). A caller that has gone (it disconnected, or waited past its
// bound) takes its command back; a command taken back is never carried out, so a
// /reset its caller reported as failed cannot happen later.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DialogMessages.h"

namespace torvik {

// What a second start with arguments ends with.
constexpr int kExitDone = 0;
constexpr int kExitNotRunning = 1;  // no Torvik runs from that exe's folder
constexpr int kExitBadArguments = 2;
constexpr int kExitRefused = 3;
constexpr int kExitServiceManagerFailed = 4;  // /service install|uninstall only

// Verbs no script types: an agent's exchange with the service, and the service
// taking the board over from a window copy.
constexpr const char* kAgentVerb = "/agent";
constexpr const char* kHandOverVerb = "/handover";

// The second start's own answer to its arguments, before it asks the running copy;
// `answered` false: the command goes over.
struct CallerReply {
    bool answered = false;
    int exitCode = kExitDone;
    std::string output;  // GBK, lines ending in CR LF
};
using CallerCheck = std::function<CallerReply(const std::vector<std::string>& args)>;

struct ScriptRequest {
    enum class State { Waiting, Taken, Answered, Withdrawn };
    ScriptExchange exchange;
    int exitCode = 0;
    State state = State::Waiting;
    std::function<void()> answered;  // runs on the window's thread once the answer is in
};
using ScriptTicket = std::shared_ptr<ScriptRequest>;

class ScriptRequestQueue {
public:
    // The channel's thread.
    ScriptTicket Submit(ScriptExchange exchange, std::function<void()> answered);
    // True when the command was dropped unseen; false when the window has it already.
    bool Withdraw(const ScriptTicket& ticket);
    // True once answered, with the exit code and the text.
    bool Answer(const ScriptTicket& ticket, int& exitCode, std::string& output);

    // The window's thread: the next command whose caller still waits; null when none.
    ScriptTicket Take();
    void Complete(const ScriptTicket& ticket, int exitCode);

private:
    std::mutex mutex_;
    std::deque<ScriptTicket> waiting_;
};

// The window's thread: carries out every command still waiting, through the window's
// message map, and hands each answer back.
void CarryOutScriptRequests(ScriptRequestQueue& queue, DialogHandler& handler);

}  // namespace torvik
