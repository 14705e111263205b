#include "app/MonitorDlg.h"

#include <algorithm>

#include "app/PromptTexts.h"
#include "notify/NotifyTexts.h"
#include "app/ScriptTexts.h"
#include "app/WindowSetup.h"
#include "supervision/PauseTexts.h"
#include "device/DeviceSearch.h"
#include "storage/ConfigFile.h"
#include "supervision/DisplayAdapters.h"
#include "supervision/LastRunCause.h"
#include "ui/ControlIds.h"

namespace torvik {
const CMonitorDlg::MessageMapEntry CMonitorDlg::kMessageMap[] = {
    {MessageKind::SysCommand, 0, 0, &CMonitorDlg::OnSysCommand},
    {MessageKind::Paint, 0, 0, &CMonitorDlg::OnPaint},
    {MessageKind::QueryDragIcon, 0, 0, &CMonitorDlg::OnQueryDragIcon},
    {MessageKind::Close, 0, 0, &CMonitorDlg::OnCloseRequest},
    {MessageKind::Timer, 0, 0, &CMonitorDlg::OnTimer},
    {MessageKind::Command, ctl::kOk, notify::kButtonClicked, &CMonitorDlg::OnCloseRequest},
    {MessageKind::Command, ctl::kCancel, notify::kButtonClicked, &CMonitorDlg::OnCloseRequest},
    {MessageKind::Command, ctl::kFind, notify::kButtonClicked, &CMonitorDlg::OnFind},
    {MessageKind::Command, ctl::kClearLog, notify::kButtonClicked, &CMonitorDlg::OnClearLog},
    {MessageKind::Command, ctl::kVideoCardList, notify::kButtonClicked, &CMonitorDlg::OnVideoCardList},
    {MessageKind::HScroll, 0, 0, &CMonitorDlg::OnSliderScroll},
    {MessageKind::Notify, ctl::kTimeoutSlider, notify::kOutOfMemory, &CMonitorDlg::OnSliderOutOfMemory},
    {MessageKind::Command, ctl::kWebsiteEdit, notify::kEditChange, &CMonitorDlg::OnEditChange},
    {MessageKind::Command, ctl::kProgramEdit, notify::kEditChange, &CMonitorDlg::OnProgramEditChange},
    {MessageKind::Command, ctl::kSave, notify::kButtonClicked, &CMonitorDlg::OnSave},
    {MessageKind::Command, ctl::kVideoCardCheck, notify::kButtonClicked, &CMonitorDlg::OnVideoCardCheck},
    {MessageKind::Command, ctl::kShowTimeCheck, notify::kButtonClicked, &CMonitorDlg::OnShowTimeCheck},
    {MessageKind::Command, ctl::kShowCardsCheck, notify::kButtonClicked, &CMonitorDlg::OnShowCardsCheck},
    {MessageKind::Command, ctl::kSoundCheck, notify::kButtonClicked, &CMonitorDlg::OnSoundCheck},
    {MessageKind::Command, ctl::kSetDeviceNumber, notify::kButtonClicked, &CMonitorDlg::OnSetDeviceNumber},
    {MessageKind::Command, ctl::kResetNow, notify::kButtonClicked, &CMonitorDlg::OnResetNow},
    {MessageKind::Command, ctl::kDisableWatchdog, notify::kButtonClicked, &CMonitorDlg::OnDisableWatchdog},
    {MessageKind::Command, ctl::kMakerLink, notify::kButtonClicked, &CMonitorDlg::OnMakerLink},
    {MessageKind::Notify, ctl::kTabs, notify::kTabSelChange, &CMonitorDlg::OnTabChange},
    {MessageKind::Command, ctl::kDaysHelp, notify::kButtonClicked, &CMonitorDlg::OnHelpButton},
    {MessageKind::Command, ctl::kTimeoutHelp, notify::kButtonClicked, &CMonitorDlg::OnHelpButton},
    {MessageKind::Command, ctl::kWebsiteHelp, notify::kButtonClicked, &CMonitorDlg::OnHelpButton},
    {MessageKind::Command, ctl::kProgramHelp, notify::kButtonClicked, &CMonitorDlg::OnHelpButton},
    {MessageKind::Command, ctl::kVideoCardHelp, notify::kButtonClicked, &CMonitorDlg::OnHelpButton},
    {MessageKind::Command, ctl::kDisplayHelp, notify::kButtonClicked, &CMonitorDlg::OnHelpButton},
    {MessageKind::Command, ctl::kUsageHelp, notify::kButtonClicked, &CMonitorDlg::OnUsageHelp},
    {MessageKind::Command, ctl::kAddProgram, notify::kButtonClicked, &CMonitorDlg::OnAddProgram},
    {MessageKind::Command, ctl::kProcessList, notify::kListSelChange, &CMonitorDlg::OnPickProgram},
    {MessageKind::Command, ctl::kProgramTest, notify::kButtonClicked, &CMonitorDlg::OnProgramTest},
    {MessageKind::Command, ctl::kWebsiteTest, notify::kButtonClicked, &CMonitorDlg::OnWebsiteTest},
    {MessageKind::QueryEndSession, 0, 0, &CMonitorDlg::OnQueryEndSession},
    {MessageKind::EndSession, 0, 0, &CMonitorDlg::OnEndSession},
    {MessageKind::ScriptCommand, 0, 0, &CMonitorDlg::OnScriptCommand},
};

CMonitorDlg::CMonitorDlg(Ports ports)
    : ports_(ports),
      dlg_(ports.dialog),
      icon_(ports.dialog.LoadIconResource(res::kAppIcon)),
      serialPort_(std::make_unique<CSerialPort>(ports.serialDevice)),
      runLog_(ports.dialog, ports.clock),
      hid_(ports.hidDevices, state_.link),
      board_(state_.link, hid_),
      closeGuard_(ports.dialog, state_),
      startWithWindows_(ports.dialog, ports.startupShortcut, runLog_),
      notifier_(ports.post, ports.clock, runLog_),
      supervisor_(SupervisorPorts{ports.clock, board_, ports.programTitles, ports.http, ports.fileTimes,
                                  ports.displayDevices, ports.shutdown, ports.power, ports.minerApi,
                                  ports.launcher},
                  SupervisedState{state_.settings, state_.tick, state_.link, state_.counters,
                                  state_.baselineAdapterCount},
                  *this) {
    board_.AttachSerialPort(serialPort_.get());
}

// Esc ends the dialog without a handler of ours: the port is released here at the
// latest. The website probe, a member, then aborts any request still out.
CMonitorDlg::~CMonitorDlg() { ReleasePort(); }

DialogReply CMonitorDlg::Dispatch(const DialogEvent& event) {
    for (const MessageMapEntry& entry : kMessageMap)
        if (MessageMatches(entry.kind, entry.controlId, entry.code, event)) return (this->*entry.handler)(event);
    return kDefault;
}

// The start-up order matters: the sliders have their ranges before the settings
// file moves them, the settings file is read before the captions so that its
// language governs them, and the run log exists before its first line.
bool CMonitorDlg::OnInitDialog() {
    dlg_.SetIcon(icon_, true);
    dlg_.SetIcon(icon_, false);
    RangeSliders(dlg_);
    NarrowWindow(dlg_);
    state_.paneExpanded = false;
    supervisor_.TakeAdapterBaseline();
    const std::string configNote = torvik::InitConfig(state_.settings, dlg_);
    ReadPreviousRun();  // before this run adds its own lines
    supervisor_.LoadHistory();
    previousRun_ = WithRecordedCause(previousRun_, supervisor_.door().Records(), ports_.clock);
    supervisor_.Begin(previousRun_);  // before anything else saves config.inf
    RunLog::EnsureRunLog();
    SetCaptionsAndTabs(dlg_, state_.settings.language);
    // The menu entries come once the settings have given the language; the about
    // entry stays last.
    const std::string shortcutNote = startWithWindows_.AddToSystemMenu(state_.settings.language);
    if (!UrlHost(state_.settings.notifyUrl).empty() && dlg_.HasSystemMenu())
        dlg_.AppendSystemMenuItem(kTestMessageCommand, TestMenuText(state_.settings.language));
    AddPauseMenuEntries();
    AddAboutMenuEntry();
    dlg_.SetTimer(kTickTimerId, kTickPeriodMs);
    AppendLog("Start...");
    AppendLog(TextOf(Text::VideoCardNumber, state_.settings.language) +
              std::to_string(static_cast<unsigned>(state_.baselineAdapterCount)));
    if (!configNote.empty()) AppendLog(configNote);
    if (state_.settings.titleCut) AppendLog(TextOf(PromptText::TitleCut, state_.settings.language));
    if (!shortcutNote.empty()) AppendLog(shortcutNote);
    LogPreviousRun();
    supervisor_.RestorePause();  // after the previous run's line, which may say why a pause is on
    StartNotifications();
    supervisor_.Announce();  // once the owner's chat app can be told too
    StartMetrics();
    dlg_.EnableItem(ctl::kSave, false);  // loading the settings touched the edits
    // The first tab stop is "Reset now", where Space or Enter would reset the PC:
    // the focus starts on the log, where typing does no harm.
    dlg_.FocusItem(ctl::kLog);
    return false;  // the focus is set
}

void CMonitorDlg::AddAboutMenuEntry() {
    if (!dlg_.HasSystemMenu()) return;
    const std::string about = dlg_.LoadStringResource(res::kAboutMenuText);
    if (about.empty()) return;
    dlg_.AppendSystemMenuSeparator();
    dlg_.AppendSystemMenuItem(kAboutCommand, about);
}

DialogReply CMonitorDlg::OnSysCommand(const DialogEvent& event) {
    switch (event.param & 0xFFF0u) {  // the low four bits belong to the system
    case kAboutCommand: dlg_.RunAboutBox(); return kHandled;
    case kStartWithWindowsCommand: startWithWindows_.Toggle(); return kHandled;
    case kTestMessageCommand:  // the entry is there only when a hook is set
        if (!notifier_.Enabled()) return kDefault;
        notifier_.SendTest();
        return kHandled;
    case kPauseCommand: supervisor_.StartPause(kPauseMenuMinutes); return kHandled;
    case kResumeCommand: supervisor_.EndPause(ResumedLine(state_.settings.language)); return kHandled;
    default: return kDefault;
    }
}

DialogReply CMonitorDlg::OnPaint(const DialogEvent&) {
    if (!dlg_.IsMinimised()) return kDefault;
    PaintMinimisedIcon(dlg_, icon_);
    return kHandled;
}

DialogReply CMonitorDlg::OnQueryDragIcon(const DialogEvent&) {
    return DialogReply{true, static_cast<std::intptr_t>(icon_)};
}

void CMonitorDlg::ReleasePort() {
    board_.AttachSerialPort(nullptr);
    ReleaseSerialPort(serialPort_);
}

// Handled here, not by the default processing, so that the close box does not
// come back as a Cancel command and ask a second time.
DialogReply CMonitorDlg::OnCloseRequest(const DialogEvent& event) {
    if (!closeGuard_.MayClose()) return kHandled;  // No: the window keeps running
    ReleasePort();
    AppendLog(kClosedLine);  // the next run can tell a normal end from a hang or a reset
    dlg_.EndDialog(event.kind == MessageKind::Close ? ctl::kCancel : event.controlId);
    return kHandled;
}

void CMonitorDlg::ReloadConfig() {
    LoadConfig(state_.settings, dlg_);
    dlg_.EnableItem(ctl::kSave, false);
}

void CMonitorDlg::EndService() {
    supervisor_.HoldBoardThroughSessionEnd(true);
    ReleasePort();
    AppendLog(kClosedLine);
    dlg_.EndDialog(ctl::kOk);
}

DialogReply CMonitorDlg::OnTimer(const DialogEvent& event) {
    if (event.param == static_cast<std::uint32_t>(kSearchTimerId)) {
        ShowSearchStep(search_.OnTimer(SearchContext()));
        ShowStatusLine();  // the search's outcome, once it has one
        return kHandled;
    }
    SupervisionTick();
    return kDefault;
}

DeviceSearchContext CMonitorDlg::SearchContext() {
    return DeviceSearchContext{state_.link, hid_, serialPort_.get(), ports_.serialDevice, dlg_, ports_.clock};
}

void CMonitorDlg::SearchDevice() {
    ShowSearchStep(search_.Start(SearchContext()));
    ShowStatusLine();
}

DialogReply CMonitorDlg::OnFind(const DialogEvent&) {
    SearchDevice();
    return kHandled;
}

DialogReply CMonitorDlg::OnClearLog(const DialogEvent&) {
    runLog_.Clear();
    return kHandled;
}

DialogReply CMonitorDlg::OnVideoCardList(const DialogEvent&) {
    // Each entry fits one log line, whatever the first-line rule costs.
    for (const std::string& entry : DisplayAdapterListEntries(ports_.displayDevices, kLogLineLimit - 30))
        AppendLog(entry);
    return kHandled;
}

}  // namespace torvik
