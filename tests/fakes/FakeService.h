// The service on fakes: the main window's object over controls kept in memory,
// composed from the service's ports (there is no window list among them), with a
// linked HID board, and agents that talk to it as the real ones do, over "/agent".
#pragma once

#include <string>

#include "FakeBoard.h"
#include "FakeClock.h"
#include "FakeDesktop.h"
#include "FakeDisplayDevices.h"
#include "FakeFileTimes.h"
#include "FakeHidDevices.h"
#include "FakeHttpPost.h"
#include "FakeMetricsEndpoint.h"
#include "FakeMinerApiClient.h"
#include "FakePower.h"
#include "FakeProcessLauncher.h"
#include "FakeSerialDevice.h"
#include "FakeShutdown.h"
#include "ScratchFolder.h"
#include "app/AgentMessages.h"
#include "app/ServiceHost.h"
#include "app/WindowCommands.h"
#include "platform/ControlStore.h"
#include "platform/ScriptRequests.h"
#include "storage/ConfigFile.h"
#include "ui/ControlIds.h"

namespace torvik::testing {

struct FakeService {
    explicit FakeService(const std::string& config) {
        if (!config.empty()) ScratchFolder::Write(kConfigFile, config);
        board.OnHid(hid.Board());
        host.OnInitDialog();
        host.Dispatch({MessageKind::Command, ctl::kFind, notify::kButtonClicked});
    }
    ~FakeService() {
        http.ReleaseAll();
        fileTimes.Release();
        post.Release();
    }

    ScratchFolder folder;
    ControlStore store;
    FakeClock clock;
    FakeSerialDevice serial{clock};
    FakeHidDevices hid;
    FakeDisplayDevices display;
    FakeShutdown shutdown;
    FakeShell shell;
    FakeHttpClient http;
    FakePower power;
    FakeMetricsEndpoint metrics;
    FakeFileTimes fileTimes;
    FakeHttpPost post;
    FakeMinerApiClient minerApi;
    FakeProcessLauncher launcher;  // the service's own: never used, the agents start programs
    FakeBoard board{clock};
    ServiceHost host{ServicePorts{store, clock, serial, hid, display, shutdown, shell, http, power, metrics, fileTimes,
                                  post, minerApi, launcher},
                     store};

    // One tick, with the virtual clock half a second on.
    void Tick() {
        clock.ms += 500;
        DialogEvent timer;
        timer.kind = MessageKind::Timer;
        timer.param = kTickTimerId;
        host.Dispatch(timer);
    }
    std::string Log() { return host.monitor().runLog().buffer(); }
    std::size_t Count(const std::string& line) {
        const std::string log = Log();
        std::size_t n = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    }
    std::size_t Resets() const { return board.Count(boardsim::RecordKind::ResetNow); }

    // One exchange of an agent: the exit code, and the reply decoded.
    int Exchange(const ScriptClient& client, const AgentRequest& request, AgentReply* reply = nullptr) {
        ScriptExchange exchange;
        exchange.args = {"/agent", EncodeAgentRequest(request)};
        exchange.client = client;
        DialogEvent event;
        event.kind = MessageKind::ScriptCommand;
        event.script = &exchange;
        const int code = static_cast<int>(host.Dispatch(event).result);
        AgentReply decoded;
        if (code == kExitDone && !DecodeAgentReply(exchange.output, decoded)) return -1;
        if (reply) *reply = decoded;
        return code;
    }
};

// An agent in a user's session: its windows, what it has seen of the service, and
// each tick's exchange, answering the look the service asked for.
struct FakeAgent {
    FakeAgent(std::string agentId, ScriptClient user) : id(std::move(agentId)), client(std::move(user)) {}
    std::string id;
    ScriptClient client;
    bool sees = false;  // the program's window is open in its session
    bool hung = false;
    std::uint64_t seen = 0;
    AgentReply last;
    std::vector<std::string> ran;  // the commands it was given to run

    void Exchange(FakeService& service) {
        AgentRequest request;
        request.agentId = id;
        request.seen = seen;
        if (last.wantedLook) request.look = AgentLook{last.wantedLook, last.wantedApp, sees, hung};
        if (service.Exchange(client, request, &last) == kExitDone) seen = last.version;
        for (const auto& run : last.runs) ran.push_back(run.second);
    }
};

inline ScriptClient Administrator(unsigned session = 1) {
    ScriptClient c;
    c.ownUser = false;
    c.administrator = true;
    c.session = session;
    c.name = "PC\\admin";
    return c;
}

inline ScriptClient AnotherUser(unsigned session = 2) {
    ScriptClient c;
    c.ownUser = false;
    c.session = session;
    c.name = "PC\\guest";
    return c;
}

}  // namespace torvik::testing
