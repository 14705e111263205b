/*
 * Runs the agent window: each tick of its timer takes any finished window scan, then runs at most
 * one exchange with the service through the AgentChannel. An exchange first reads the outcome of
 * the request sent before, either a reply or silence, and then sends a new request. That request
 * carries the settings that changed, every act not yet done and a finished look. A reply is put on
 * the controls by the mirror, becomes what the agent knows the service holds, drops the acts it
 * reports done, may start a new look, and launches each new run command once. Dispatch routes
 * every window event through the static message map.
 */
#include "app/AgentDlg.h"

#include <algorithm>

#include "app/AgentTexts.h"
#include "app/PromptTexts.h"
#include "app/WindowCommands.h"
#include "app/WindowSetup.h"
#include "base/GbkText.h"
#include "storage/ConfigFile.h"
#include "storage/RunLog.h"
#include "supervision/WindowTitles.h"
#include "ui/ControlIds.h"

namespace torvik {

// Dispatch scans these entries in order and calls the first one that matches, so an event fitting
// two entries reaches only the earlier one.
const AgentDlg::MessageMapEntry AgentDlg::kMessageMap[] = {
    {MessageKind::SysCommand, 0, 0, &AgentDlg::OnSysCommand},
    {MessageKind::Paint, 0, 0, &AgentDlg::OnPaint},
    {MessageKind::QueryDragIcon, 0, 0, &AgentDlg::OnQueryDragIcon},
    {MessageKind::Close, 0, 0, &AgentDlg::OnCloseRequest},
    {MessageKind::Timer, 0, 0, &AgentDlg::OnTimer},
    {MessageKind::EndSession, 0, 0, &AgentDlg::OnEndSession},
    {MessageKind::Command, ctl::kOk, notify::kButtonClicked, &AgentDlg::OnCloseRequest},
    {MessageKind::Command, ctl::kCancel, notify::kButtonClicked, &AgentDlg::OnCloseRequest},
    // What acts on the supervision goes to the service.
    {MessageKind::Command, ctl::kResetNow, notify::kButtonClicked, &AgentDlg::OnAct},
    {MessageKind::Command, ctl::kFind, notify::kButtonClicked, &AgentDlg::OnAct},
    {MessageKind::Command, ctl::kDisableWatchdog, notify::kButtonClicked, &AgentDlg::OnAct},
    {MessageKind::Command, ctl::kVideoCardList, notify::kButtonClicked, &AgentDlg::OnAct},
    {MessageKind::Command, ctl::kProgramTest, notify::kButtonClicked, &AgentDlg::OnAct},
    {MessageKind::Command, ctl::kWebsiteTest, notify::kButtonClicked, &AgentDlg::OnAct},
    {MessageKind::Command, ctl::kClearLog, notify::kButtonClicked, &AgentDlg::OnAct},
    {MessageKind::Command, ctl::kSave, notify::kButtonClicked, &AgentDlg::OnSave},
    {MessageKind::Command, ctl::kSetDeviceNumber, notify::kButtonClicked, &AgentDlg::OnSetDeviceNumber},
    // The settings: their values go with the next exchange.
    {MessageKind::Command, ctl::kWebsiteEdit, notify::kEditChange, &AgentDlg::OnEditChange},
    {MessageKind::Command, ctl::kProgramEdit, notify::kEditChange, &AgentDlg::OnProgramEditChange},
    {MessageKind::HScroll, 0, 0, &AgentDlg::OnSliderScroll},
    {MessageKind::Command, ctl::kVideoCardCheck, notify::kButtonClicked, &AgentDlg::OnCheck},
    {MessageKind::Command, ctl::kShowTimeCheck, notify::kButtonClicked, &AgentDlg::OnCheck},
    {MessageKind::Command, ctl::kShowCardsCheck, notify::kButtonClicked, &AgentDlg::OnCheck},
    {MessageKind::Command, ctl::kSoundCheck, notify::kButtonClicked, &AgentDlg::OnCheck},
    // The window's own.
    {MessageKind::Notify, ctl::kTabs, notify::kTabSelChange, &AgentDlg::OnTabChange},
    {MessageKind::Command, ctl::kDaysHelp, notify::kButtonClicked, &AgentDlg::OnHelpButton},
    {MessageKind::Command, ctl::kTimeoutHelp, notify::kButtonClicked, &AgentDlg::OnHelpButton},
    {MessageKind::Command, ctl::kWebsiteHelp, notify::kButtonClicked, &AgentDlg::OnHelpButton},
    {MessageKind::Command, ctl::kProgramHelp, notify::kButtonClicked, &AgentDlg::OnHelpButton},
    {MessageKind::Command, ctl::kVideoCardHelp, notify::kButtonClicked, &AgentDlg::OnHelpButton},
    {MessageKind::Command, ctl::kDisplayHelp, notify::kButtonClicked, &AgentDlg::OnHelpButton},
    {MessageKind::Command, ctl::kUsageHelp, notify::kButtonClicked, &AgentDlg::OnUsageHelp},
    {MessageKind::Command, ctl::kAddProgram, notify::kButtonClicked, &AgentDlg::OnAddProgram},
    {MessageKind::Command, ctl::kProcessList, notify::kListSelChange, &AgentDlg::OnPickProgram},
    {MessageKind::Command, ctl::kMakerLink, notify::kButtonClicked, &AgentDlg::OnMakerLink},
};

// *this goes to the Start with Windows entry as the sink for its own log lines, which AppendLog
// puts on the log view.
AgentDlg::AgentDlg(AgentPorts ports, std::string agentId)
    : ports_(ports),
      dlg_(ports.dialog),
      agentId_(std::move(agentId)),
      icon_(ports.dialog.LoadIconResource(res::kAppIcon)),
      mirror_(ports.dialog),
      scan_(ports.windows),
      startWithWindows_(ports.dialog, &ports.startupShortcut, *this) {}

DialogReply AgentDlg::Dispatch(const DialogEvent& event) {
    for (const MessageMapEntry& entry : kMessageMap)
        if (MessageMatches(entry.kind, entry.controlId, entry.code, event)) return (this->*entry.handler)(event);
    // Events no entry matches get kDefault, so the window's default handling applies to them.
    return kDefault;
}

// The same setup as the feeding window's, then config.inf read only for what it
// shows until the service answers (and for the language); the first exchange at once.
bool AgentDlg::OnInitDialog() {
    dlg_.SetIcon(icon_, true);
    dlg_.SetIcon(icon_, false);
    RangeSliders(dlg_);
    NarrowWindow(dlg_);
    paneExpanded_ = false;
    // LoadConfig fills the controls. With applying_ set, the change notifications this raises are
    // not taken as the user's edits: OnEditChange and OnSliderScroll return early.
    applying_ = true;
    LoadConfig(settings_, dlg_);
    applying_ = false;
    SetCaptionsAndTabs(dlg_, settings_.language);
    const std::string shortcutNote = startWithWindows_.AddToSystemMenu(settings_.language);
    if (!shortcutNote.empty()) AppendLog(shortcutNote);
    // From here on, each kTickPeriodMs tick drives TakeTitles and Exchange.
    dlg_.SetTimer(kTickTimerId, kTickPeriodMs);
    // Save stays off until a reply lets ShowSaveState decide.
    dlg_.EnableItem(ctl::kSave, false);
    dlg_.FocusItem(ctl::kLog);  // as in the feeding window: not on "Reset now"
    // awaiting_ is still false here, so this only sends the first request and takes no reply.
    Exchange();
    return false;
}

void AgentDlg::AppendLog(const std::string& message) {
    // The whole log text is rewritten with the new line appended, then scrolled so the line shows.
    dlg_.SetItemText(ctl::kLog, dlg_.GetItemText(ctl::kLog) + FormatLogLine(ports_.clock.Now(), message, false));
    dlg_.ScrollItemToEnd(ctl::kLog);
}

void AgentDlg::AddAboutMenuEntry() {
    // Set first, so that with no system menu or no text the entry is not tried again on every
    // later reply.
    aboutAdded_ = true;
    if (!dlg_.HasSystemMenu()) return;
    const std::string about = dlg_.LoadStringResource(res::kAboutMenuText);
    if (about.empty()) return;
    dlg_.AppendSystemMenuSeparator();
    dlg_.AppendSystemMenuItem(kAboutCommand, about);
}

DialogReply AgentDlg::OnTimer(const DialogEvent& event) {
    // Other timers are not this window's to handle.
    if (event.param != static_cast<std::uint32_t>(kTickTimerId)) return kDefault;
    // Titles are taken before the exchange, so a look finished since the last tick goes out in
    // this tick's request.
    TakeTitles();
    Exchange();
    return kHandled;
}

// ---- The exchange -------------------------------------------------------------

void AgentDlg::Exchange() {
    AgentChannel& channel = ports_.channel;
    // While an exchange is under way or a request waits, the whole tick is skipped. Sending now
    // would replace the waiting request, and the outcome taken later then always belongs to the
    // request sent last.
    if (channel.Busy()) return;
    // Each request's outcome is read exactly once. A reply goes to OnReply. No reply, with the
    // channel no longer answering, goes to OnSilence. No reply while still answering leaves the
    // state as it is.
    if (awaiting_) {
        awaiting_ = false;
        if (const std::optional<AgentReply> reply = channel.Take())
            OnReply(*reply);
        else if (!channel.Answering())
            OnSilence();
    }
    // A request goes out on every idle tick, even one with nothing new, so acts not yet done are
    // resent until the service reports them.
    channel.Send(BuildRequest());
    awaiting_ = true;
}

AgentRequest AgentDlg::BuildRequest() {
    AgentRequest request;
    request.agentId = agentId_;
    // seen_ is the version last applied, or 0 after silence.
    request.seen = seen_;
    // sent_ holds only what this request carries; OnReply moves it into known_ once the request is
    // answered.
    sent_ = {};
    // Settings go out only while a whole snapshot is on the controls and the service lets this
    // user edit.
    if (snapshot_ && mayEdit_) {
        const SettingValues now = ReadSettings();
        for (const auto& [id, text] : now.texts)
            if (sendAll_ || known_.texts[id] != text) {
                request.texts.emplace_back(id, text);
                sent_.texts[id] = text;
            }
        for (const auto& [id, value] : now.numbers) {
            const auto known = known_.numbers.find(id);
            if (!sendAll_ && known != known_.numbers.end() && known->second == value) continue;
            // Every id in `now` comes from kAgentSettings through ReadSettings, so this search
            // finds its entry, and the kind picks checks or sliders. For example, a check that
            // went from 0 to 1 goes out as (id, 1) among request.checks.
            const SettingKind kind =
                std::find_if(std::begin(kAgentSettings), std::end(kAgentSettings),
                             [id = id](const SettingControl& s) { return s.id == id; })->kind;
            (kind == SettingKind::Check ? request.checks : request.sliders).emplace_back(id, value);
            sent_.numbers[id] = value;
        }
        // Only one request after a full reply carries every value.
        sendAll_ = false;
    }
    request.acts = acts_;
    const bool setsNumber = std::any_of(acts_.begin(), acts_.end(), [](const AgentAct& act) {
        return act.kind == AgentAct::Kind::Command && act.id == ctl::kSetDeviceNumber;
    });
    // The device number goes out only alongside a Set act, as the text captured when Set was
    // clicked.
    if (setsNumber) request.texts.emplace_back(ctl::kDeviceNumberEdit, deviceNumber_);
    // The answer is resent on every exchange, but only while it belongs to the look the service
    // still wants.
    if (answer_ && answer_->look == wantedLook_) request.look = answer_;
    return request;
}

void AgentDlg::OnReply(const AgentReply& reply) {
    // A version below the one last seen means the service counts anew. Without the clear, its new
    // runs that reuse old numbers would never launch.
    if (reply.version < seen_) runsDone_.clear();  // a new run of the service counts its commands anew
    answering_ = true;
    applying_ = true;
    mirror_.Apply(reply);
    applying_ = false;
    // Added once, after the first reply has been applied, so that the entry sits below the
    // service's menu entries.
    if (!aboutAdded_) AddAboutMenuEntry();  // last, below the service's entries
    seen_ = reply.version;
    mayEdit_ = reply.mayEdit;
    // The answered request's values are now what the service holds.
    for (const auto& [id, text] : sent_.texts) known_.texts[id] = text;
    for (const auto& [id, value] : sent_.numbers) known_.numbers[id] = value;
    sent_ = {};
    if (reply.full) {
        // A full reply has just been put on the controls by the mirror, so the controls are read
        // back as the service's values.
        known_ = ReadSettings();
        // The service learns this window's values at once: its rules follow them.
        sendAll_ = reply.mayEdit;
        snapshot_ = true;
    }
    // Acts numbered up to actsDone are finished: with acts 3, 4 and 5 pending and actsDone 4, only
    // act 5 stays to be resent.
    acts_.erase(std::remove_if(acts_.begin(), acts_.end(),
                               [&](const AgentAct& act) { return act.number <= reply.actsDone; }),
                acts_.end());
    // Clearing saveAct_ lets ShowSaveState turn Save off when there were no edits since the click.
    if (saveAct_ != 0 && saveAct_ <= reply.actsDone) saveAct_ = 0;
    FollowLook(reply);
    RunCommands(reply);
    ShowSaveState();
}

// The status line says so; once the service answers again it sends everything anew.
void AgentDlg::OnSilence() {
    sent_ = {};
    // With seen_ at 0, the next request tells the service this agent holds no version.
    seen_ = 0;
    // The status line changes only when answering turns to silence, so repeated silences leave it
    // alone. answering_ starts true, so the first silence shows the text.
    if (!answering_) return;
    answering_ = false;
    dlg_.SetItemText(ctl::kStatusLine, TextOf(AgentText::ServiceSilent, settings_.language));
}

void AgentDlg::FollowLook(const AgentReply& reply) {
    // Acts only when the wanted look changes. A wantedLook of 0 means no look is wanted, and the
    // stale answer is dropped in either case.
    if (reply.wantedLook == wantedLook_) return;
    wantedLook_ = reply.wantedLook;
    answer_.reset();
    if (wantedLook_ == 0) return;
    AgentLook look;
    look.look = wantedLook_;
    look.appName = reply.wantedApp;
    looking_.push_back(look);
    // Each look is queued in the order it was asked of the scan, and TakeTitles pairs answers with
    // it in that same order.
    scan_.Ask({WindowScan::Purpose::HealthCheck, reply.wantedApp});
}

void AgentDlg::TakeTitles() {
    const auto result = scan_.Poll();
    if (!result) return;
    for (const WindowScan::Request& request : result->requests) {
        // A result for an Add request fills the pick list instead of answering a look.
        if (request.purpose == WindowScan::Purpose::AddButton) {
            dlg_.ResetList(ctl::kProcessList);
            if (!result->titles.empty()) dlg_.AddListStrings(ctl::kProcessList, result->titles);
            continue;
        }
        // Every other request answers the oldest look still queued; with several queued, answer_
        // keeps the last one answered.
        if (looking_.empty()) continue;
        AgentLook look = looking_.front();
        looking_.pop_front();
        look.present = ProgramIsAmong(look.appName, result->titles);
        look.hung = ProgramIsHung(look.appName, result->titles, result->hung);
        answer_ = look;
    }
}

void AgentDlg::RunCommands(const AgentReply& reply) {
    for (const auto& [number, command] : reply.runs)
        if (runsDone_.insert(number).second) ports_.launcher.Launch(command);
}

AgentDlg::SettingValues AgentDlg::ReadSettings() {
    SettingValues values;
    // Checks and slider positions share `numbers`; BuildRequest recovers the kind from
    // kAgentSettings.
    for (const SettingControl& s : kAgentSettings) switch (s.kind) {
        case SettingKind::Text: values.texts[s.id] = dlg_.GetItemText(s.id); break;
        case SettingKind::Check: values.numbers[s.id] = dlg_.GetCheck(s.id); break;
        case SettingKind::Slider: values.numbers[s.id] = dlg_.GetSliderPos(s.id); break;
        }
    return values;
}

// Save is there while the edits differ from what was last saved, and until the
// service has carried the save out.
void AgentDlg::ShowSaveState() {
    // For example, with editing allowed, the mirror not read-only, no edits and Save act 7
    // pending, Save stays on until a reply reports actsDone of 7 or more.
    dlg_.EnableItem(ctl::kSave, mayEdit_ && !mirror_.ReadOnly() && (editedSinceSave_ || saveAct_ != 0));
}

// ---- Acts ---------------------------------------------------------------------

unsigned long long AgentDlg::AddAct(AgentAct::Kind kind, int id, int code) {
    // Numbers start at 1 and only grow, so 0 stays free to mean no Save act in saveAct_.
    const unsigned long long number = nextAct_++;
    acts_.push_back(AgentAct{number, kind, id, code});
    return number;
}

DialogReply AgentDlg::OnAct(const DialogEvent& event) {
    AddAct(AgentAct::Kind::Command, event.controlId, event.code);
    return kHandled;
}

DialogReply AgentDlg::OnSave(const DialogEvent& event) {
    // When the service lets this user edit nothing, the click does nothing.
    if (!mayEdit_) return kHandled;
    // The edited flag clears at the click; the button then stays on only until the Save act is
    // done.
    editedSinceSave_ = false;
    saveAct_ = AddAct(AgentAct::Kind::Command, event.controlId, event.code);
    ShowSaveState();
    return kHandled;
}

DialogReply AgentDlg::OnSetDeviceNumber(const DialogEvent& event) {
    // Captured at the click, so typing afterwards does not change what goes with this act.
    deviceNumber_ = dlg_.GetItemText(ctl::kDeviceNumberEdit);
    return OnAct(event);
}

DialogReply AgentDlg::OnSysCommand(const DialogEvent& event) {
    const int command = static_cast<int>(event.param & 0xFFF0u);  // the low four bits belong to the system
    switch (command) {
    case kAboutCommand: dlg_.RunAboutBox(); return kHandled;
    case kStartWithWindowsCommand: startWithWindows_.Toggle(); return kHandled;
    default:
        // Only commands the mirror knows as the service's become acts; any others get default
        // handling.
        if (!mirror_.IsServiceCommand(command)) return kDefault;
        AddAct(AgentAct::Kind::SysCommand, command, 0);
        return kHandled;
    }
}

// ---- Settings -----------------------------------------------------------------

DialogReply AgentDlg::OnEditChange(const DialogEvent&) {
    // Changes made while the service's values are being applied are not the user's edits.
    if (applying_) return kHandled;
    editedSinceSave_ = true;
    ShowSaveState();
    return kHandled;
}

// The box takes no more of a title than a window's title that counts.
DialogReply AgentDlg::OnProgramEditChange(const DialogEvent& event) {
    const std::string title = dlg_.GetItemText(ctl::kProgramEdit);
    // Even after the cut, the change still counts as an edit.
    if (title.size() > kTitleLimit) dlg_.SetItemText(ctl::kProgramEdit, CutAtCharBoundary(title, kTitleLimit));
    return OnEditChange(event);
}

DialogReply AgentDlg::OnSliderScroll(const DialogEvent&) {
    if (applying_) return kDefault;
    // The labels show the slider positions. The positions themselves reach the service through
    // ReadSettings on the next exchange.
    dlg_.SetItemText(ctl::kTimeoutLabel, std::to_string(dlg_.GetSliderPos(ctl::kTimeoutSlider)));
    dlg_.SetItemText(ctl::kDaysLabel, std::to_string(dlg_.GetSliderPos(ctl::kDaysSlider)));
    return kDefault;  // the window's own scroll handling runs too
}

DialogReply AgentDlg::OnCheck(const DialogEvent&) { return kHandled; }  // its state goes with the next exchange

// ---- The window's own ---------------------------------------------------------

DialogReply AgentDlg::OnTabChange(const DialogEvent&) {
    ShowTabPage(dlg_);
    return kHandled;
}

DialogReply AgentDlg::OnHelpButton(const DialogEvent& event) {
    ShowButtonHelp(dlg_, event.controlId, settings_.language, paneExpanded_);
    return kHandled;
}

DialogReply AgentDlg::OnUsageHelp(const DialogEvent&) {
    ShowUsageHelp(dlg_, settings_.language, paneExpanded_);
    return kHandled;
}

DialogReply AgentDlg::OnAddProgram(const DialogEvent&) {
    OpenPickList(dlg_, paneExpanded_);
    scan_.Ask({WindowScan::Purpose::AddButton, {}});  // the list fills when the titles are in
    return kHandled;
}

DialogReply AgentDlg::OnPickProgram(const DialogEvent&) {
    PickProgramFromList(dlg_, paneExpanded_);  // the title then goes to the service as an edit
    return kHandled;
}

DialogReply AgentDlg::OnMakerLink(const DialogEvent&) {
    OpenMakerPage(ports_.shell);
    return kHandled;
}

DialogReply AgentDlg::OnPaint(const DialogEvent&) {
    if (!dlg_.IsMinimised()) return kDefault;
    PaintMinimisedIcon(dlg_, icon_);
    return kHandled;
}

// The reply's value is the icon handle, marked as handled.
DialogReply AgentDlg::OnQueryDragIcon(const DialogEvent&) { return DialogReply{true, static_cast<std::intptr_t>(icon_)}; }

// ---- The end ------------------------------------------------------------------

// Closing the window stops nothing of the feeding: the question says so. Yes says
// goodbye, so that the service logs the agent closed at once rather than when it
// falls silent.
DialogReply AgentDlg::OnCloseRequest(const DialogEvent& event) {
    const LanguageIndex language = settings_.language;
    // Answering No leaves the window open and the exchanges running.
    if (!dlg_.AskYesNo(TextOf(AgentText::CloseTitle, language), TextOf(AgentText::CloseQuestion, language)))
        return kHandled;
    AgentRequest bye = BuildRequest();  // acts not yet done go with it
    bye.bye = true;
    // Sent even while the channel is busy, where it replaces any request still waiting.
    ports_.channel.Send(bye);
    // With the timer stopped, no later Exchange can send a request that replaces the goodbye.
    dlg_.KillTimer(kTickTimerId);
    // A close message ends the window as Cancel; the OK and Cancel buttons end it with their own
    // ids.
    dlg_.EndDialog(event.kind == MessageKind::Close ? ctl::kCancel : event.controlId);
    return kHandled;
}

DialogReply AgentDlg::OnEndSession(const DialogEvent& event) {
    if (event.param == 0) return kHandled;  // called off
    // This goodbye carries only the agent's id, with no settings or acts, and the window is not
    // ended here.
    AgentRequest bye;
    bye.agentId = agentId_;
    bye.bye = true;
    ports_.channel.Send(bye);
    return kHandled;
}

}  // namespace torvik
