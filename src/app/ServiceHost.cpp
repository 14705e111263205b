/*
 * Routes the windowless service's events. Dispatch sends agent exchanges to OnAgent and everything
 * else to the CMonitorDlg, dropping silent agents after each timer. OnAgent judges the client and
 * decodes its request, records the agent in the roster, and replays its settings edits as the
 * notifications the window's controls would raise. It then carries out each new numbered act once
 * and replies with the control store's changes since the version the agent has seen. actsDone_
 * keeps the highest act number per agent and is erased when the agent leaves or falls silent.
 */
#include "app/ServiceHost.h"

#include <algorithm>

#include "app/WindowCommands.h"
#include "platform/ClientTable.h"
#include "platform/ScriptRequests.h"
#include "storage/SettingsControlIds.h"
#include "supervision/AgentTexts.h"
#include "ui/ControlIds.h"

namespace torvik {
namespace {

// Only these edits, check boxes and sliders may be changed by an agent; ApplyEdits skips any other
// id.
bool IsSettingsEdit(int id) {
    return id == ctl::kWebsiteEdit || id == ctl::kProgramEdit || id == ctl::kDeviceNumberEdit;
}
bool IsSettingsCheck(int id) {
    return id == ctl::kVideoCardCheck || id == ctl::kShowTimeCheck || id == ctl::kShowCardsCheck ||
           id == ctl::kSoundCheck;
}
bool IsSettingsSlider(int id) { return id == ctl::kTimeoutSlider || id == ctl::kDaysSlider; }

// What an agent's button or menu entry asks of the service: the two Test buttons
// only read; everything else changes what the service does.
ClientAct ActOf(const AgentAct& act) {
    // A Test button only reads, so it is judged as a Status act; every other act, including any
    // system-menu command, is judged as a Command.
    if (act.kind == AgentAct::Kind::Command && (act.id == ctl::kProgramTest || act.id == ctl::kWebsiteTest))
        return ClientAct::Status;
    return ClientAct::Command;
}

}  // namespace

// Members are built in declaration order: the roster comes first because the titles and the
// launcher take it, and monitor_ comes last because it is given both. ports.launcher is not passed
// on; the monitor gets launcher_ instead.
ServiceHost::ServiceHost(ServicePorts ports, ControlStore& store)
    : store_(store),
      roster_(ports.clock),
      titles_(roster_),
      launcher_(roster_),
      monitor_(Ports{ports.dialog, ports.clock, ports.serialDevice, ports.hidDevices, ports.displayDevices,
                     ports.shutdown, ports.shell, titles_, ports.http, ports.power, nullptr, ports.metrics,
                     ports.fileTimes, ports.post, ports.minerApi, launcher_, FeederRole::Service}) {}

DialogReply ServiceHost::Dispatch(const DialogEvent& event) {
    // An agent exchange is a script command whose first argument is kAgentVerb; it never reaches
    // the monitor.
    if (event.kind == MessageKind::ScriptCommand && event.script && !event.script->args.empty() &&
        event.script->args[0] == kAgentVerb)
        return OnAgent(*event.script);
    const DialogReply reply = monitor_.Dispatch(event);
    // Silent agents are dropped after the monitor has handled the timer.
    if (event.kind == MessageKind::Timer) DropSilentAgents();
    return reply;
}

DialogReply ServiceHost::OnAgent(ScriptExchange& exchange) {
    const ScriptClient& client = exchange.client;
    const LanguageIndex language = monitor_.state().settings.language;
    // The client is judged before its message is decoded.
    if (JudgeClientAct(client, ClientAct::AgentSync, ChannelOwner::Service) == ClientVerdict::Refused) {
        exchange.output = "Refused.\r\n";
        return {true, kExitRefused};
    }
    AgentRequest request;
    // An agent message is exactly two words, the verb and the encoded request, and must carry a
    // non-empty agent id.
    if (exchange.args.size() != 2 || !DecodeAgentRequest(exchange.args[1], request) || request.agentId.empty()) {
        exchange.output = "Bad agent message.\r\n";
        return {true, kExitBadArguments};
    }
    const std::string& id = request.agentId;
    if (request.bye) {
        // AgentGone runs only when Left returns true; the reply to a bye is always an empty
        // AgentReply.
        if (roster_.Left(id)) AgentGone(id);
        exchange.output = EncodeAgentReply(AgentReply{});
        return {true, kExitDone};
    }
    if (roster_.Heard(id, client.name, client.session))
        monitor_.AppendLog(AgentConnectedLine(client.name, client.session, language));
    // Edit rights are judged on each exchange and sent to the launcher and in the reply; a client
    // without them has its edits dropped without a log line.
    const bool mayEdit = JudgeClientAct(client, ClientAct::SaveSettings, ChannelOwner::Service) == ClientVerdict::CarriedOut;
    launcher_.Heard(id, mayEdit);
    if (request.look) roster_.Answered(id, *request.look);
    if (mayEdit) ApplyEdits(request);
    // A new agent starts at 0, so its acts must be numbered from 1. With done at 5 and acts 4, 5,
    // 6, 7, only 6 and 7 run and done ends at 7. Refused and skipped acts still raise it.
    unsigned long long& done = actsDone_[id];
    for (const AgentAct& act : request.acts) {  // each number once: a resent act is not carried out again
        if (act.number <= done) continue;
        done = act.number;
        CarryOut(act, client);
    }
    AgentReply reply;
    reply.version = store_.Version();
    reply.mayEdit = mayEdit;
    reply.wantedLook = roster_.WantedLook();
    // The wanted app is sent only while a look is wanted.
    reply.wantedApp = roster_.WantedLook() ? roster_.WantedApp() : std::string();
    reply.actsDone = done;
    // An agent that has seen version 0 gets a full reply, and ChangedSince(0) supplies the
    // controls.
    reply.full = request.seen == 0;
    reply.controls = store_.ChangedSince(request.seen);
    reply.menu = store_.Menu();
    reply.runs = launcher_.TakeRuns(id);
    exchange.output = EncodeAgentReply(reply);
    return {true, kExitDone};
}

// The agent's settings controls, as its user typed them: the monitor hears the same
// notifications the window's controls would send, so Save enables and the rules follow.
void ServiceHost::ApplyEdits(const AgentRequest& request) {
    for (const auto& [id, text] : request.texts) {
        // An unchanged value raises no notification.
        if (!IsSettingsEdit(id) || store_.GetItemText(id) == text) continue;
        store_.SetItemText(id, text);
        monitor_.Dispatch({MessageKind::Command, id, notify::kEditChange});
    }
    for (const auto& [id, check] : request.checks) {
        if (!IsSettingsCheck(id) || store_.GetCheck(id) == check) continue;
        store_.SetCheck(id, check);
        monitor_.Dispatch({MessageKind::Command, id, notify::kButtonClicked});
    }
    for (const auto& [id, pos] : request.sliders) {
        if (!IsSettingsSlider(id) || store_.GetSliderPos(id) == pos) continue;
        store_.SetSliderPos(id, pos);
        // The monitor reads both sliders on any scroll, so the event carries only the id.
        monitor_.Dispatch({MessageKind::HScroll, id, 0});
    }
}

void ServiceHost::CarryOut(const AgentAct& act, const ScriptClient& client) {
    // The agent closes itself and opens links in its own session: the service goes on.
    if (act.kind == AgentAct::Kind::Command &&
        (act.id == ctl::kOk || act.id == ctl::kCancel || act.id == ctl::kMakerLink))
        return;
    // A refused act is logged and dropped.
    if (JudgeClientAct(client, ActOf(act), ChannelOwner::Service) == ClientVerdict::Refused) {
        monitor_.AppendLog(RefusedActLine(client.name, monitor_.state().settings.language));
        return;
    }
    DialogEvent event;
    // A system-menu act carries its id in `param`; a control act carries the id and notification
    // code.
    if (act.kind == AgentAct::Kind::SysCommand) {
        event.kind = MessageKind::SysCommand;
        event.param = static_cast<std::uint32_t>(act.id);
    } else {
        event.kind = MessageKind::Command;
        event.controlId = act.id;
        event.code = act.code;
    }
    monitor_.Dispatch(event);
}

void ServiceHost::AgentGone(const std::string& agentId) {
    monitor_.AppendLog(AgentClosedLine(monitor_.state().settings.language));
    launcher_.Forget(agentId);
    // Erasing the counter means a returning agent with the same id starts from 0 again.
    actsDone_.erase(agentId);
    // With no agent showing its controls, the rules follow config.inf again.
    if (roster_.Empty()) monitor_.ReloadConfig();
}

void ServiceHost::DropSilentAgents() {
    // Each agent the roster drops goes through the same cleanup as a bye.
    for (const std::string& id : roster_.DropSilent()) AgentGone(id);
}

}  // namespace torvik
