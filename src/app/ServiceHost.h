// The service: the main window's object run without a window, over controls kept in
// memory. It feeds the board and runs every rule; the program rule is answered by the
// agents in the users' sessions, which mirror these controls, send their edits and
// buttons, and run the miner's restart command. There is no window list here: a
// service sees no user's desktop.
#pragma once

#include <map>
#include <string>

#include "app/AgentLauncher.h"
#include "app/AgentMessages.h"
#include "app/MonitorDlg.h"
#include "platform/ControlStore.h"
#include "supervision/AgentRoster.h"
#include "supervision/AgentTitles.h"

namespace torvik {

struct ServicePorts {
    DialogPort& dialog;  // a ControlStore
    Clock& clock;
    SerialDevice& serialDevice;
    HidDevices& hidDevices;
    DisplayDevices& displayDevices;
    Shutdown& shutdown;
    Shell& shell;
    HttpClient& http;
    Power& power;
    MetricsEndpoint& metrics;
    FileTimes& fileTimes;
    HttpPost& post;
    MinerApiClient& minerApi;
    ProcessLauncher& launcher;  // unused: the miner's restart runs through an agent
};

class ServiceHost : public DialogHandler {
public:
    ServiceHost(ServicePorts ports, ControlStore& store);

    bool OnInitDialog() override { return monitor_.OnInitDialog(); }
    // An agent's exchange ("/agent") is answered here; every other event goes to the monitor.
    DialogReply Dispatch(const DialogEvent& event) override;
    // The service is stopped: longest timeout, port released, "Torvik closed.", the loop ends.
    void Stop() { monitor_.EndService(); }
    // The system shuts down: the board is given its longest timeout and the rules reset nothing.
    void PreShutdown() { monitor_.supervisor().HoldBoardThroughSessionEnd(true); }
    CMonitorDlg& monitor() { return monitor_; }
    AgentRoster& roster() { return roster_; }

private:
    DialogReply OnAgent(ScriptExchange& exchange);
    void ApplyEdits(const AgentRequest& request);
    void CarryOut(const AgentAct& act, const ScriptClient& client);
    void AgentGone(const std::string& agentId);
    void DropSilentAgents();

    ControlStore& store_;
    AgentRoster roster_;
    AgentTitles titles_;
    AgentLauncher launcher_;
    std::map<std::string, unsigned long long> actsDone_;  // per agent: highest act number carried out or refused
    CMonitorDlg monitor_;  // last: bound to the roster's answers and the agents' launcher
};

}  // namespace torvik
