// The main window: host of every handler of the program. Its message map is one
// table that the Win32 dialog host and the test fake both dispatch through.
#pragma once

#include <memory>

#include "app/AppState.h"
#include "app/CloseGuard.h"
#include "platform/DialogMessages.h"
#include "app/ScriptCommands.h"
#include "app/StartWithWindows.h"
#include "app/WindowCommands.h"
#include "device/CommandProtocol.h"
#include "device/DeviceSearch.h"
#include "device/HidChannel.h"
#include "device/SerialPort.h"
#include "notify/Notifier.h"
#include "platform/Clock.h"
#include "platform/DialogPort.h"
#include "platform/DisplayDevices.h"
#include "platform/FileTimes.h"
#include "platform/HidDevices.h"
#include "platform/HttpClient.h"
#include "platform/HttpPost.h"
#include "platform/MetricsEndpoint.h"
#include "platform/Power.h"
#include "platform/Shell.h"
#include "platform/Shutdown.h"
#include "platform/StartupShortcut.h"
#include "platform/ProgramTitles.h"
#include "platform/SerialDevice.h"
#include "storage/LastRun.h"
#include "storage/RunLog.h"
#include "supervision/Supervisor.h"
#include "supervision/SupervisorEvents.h"
#include "ui/PaneGeometry.h"

namespace torvik {

// Who holds the board: the window program, or the service.
enum class FeederRole { Window, Service };

// The operating-system services the window works through.
struct Ports {
    DialogPort& dialog;
    Clock& clock;
    SerialDevice& serialDevice;
    HidDevices& hidDevices;
    DisplayDevices& displayDevices;
    Shutdown& shutdown;
    Shell& shell;
    ProgramTitles& programTitles;  // the windows open: this desktop's, or the agents'
    HttpClient& http;
    Power& power;
    StartupShortcut* startupShortcut;  // null: no "Start with Windows" entry (the service)
    MetricsEndpoint& metrics;
    FileTimes& fileTimes;
    HttpPost& post;  // notifications
    MinerApiClient& minerApi;
    ProcessLauncher& launcher;  // the miner's restart command
    FeederRole role = FeederRole::Window;  // who feeds the board, for the status command
};

// The version the window's caption and the metrics show.
constexpr const char* kProgramVersion = "9.00";

class CMonitorDlg : public DialogHandler, private SupervisorEvents {
public:
    explicit CMonitorDlg(Ports ports);
    ~CMonitorDlg() override;

    bool OnInitDialog() override;
    DialogReply Dispatch(const DialogEvent& event) override;

    AppState& state() { return state_; }
    // The one serial port of the process; null once the window has released it.
    CSerialPort* serialPort() { return serialPort_.get(); }
    IconHandle windowIcon() const { return icon_; }
    RunLog& runLog() { return runLog_; }
    BoardLink& board() { return board_; }

    // The one way to log: a timestamped line on screen and in RunLog.txt.
    void AppendLog(const std::string& message) override { runLog_.AppendLog(message); }
    // The one writer of the status line: composes it from the facts of now.
    void ShowStatusLine();
    // Starts the device search, or joins the one under way; it goes on on its own timer.
    void SearchDevice();
    bool SearchUnderWay() const { return search_.UnderWay(); }
    // The watch, the rules and every reset: all of it runs in the supervisor.
    Supervisor& supervisor() { return supervisor_; }
    // What the controls show now of what the rules watch: handed to the supervisor once per tick.
    WatchInputs TakeWatchInputs();
    // The service: config.inf read into the controls again (no agent shows its own any
    // more); and its stop, with the board at its longest timeout before the port goes.
    void ReloadConfig();
    void EndService();
    // What the window's modal run ends with when it handed the board over to the service.
    static constexpr int kEndedByHandOver = 0x4844;

private:
    using Handler = DialogReply (CMonitorDlg::*)(const DialogEvent&);
    struct MessageMapEntry {
        MessageKind kind;
        int controlId;  // 0: any
        int code;
        Handler handler;
    };
    static const MessageMapEntry kMessageMap[];

    DialogReply OnSysCommand(const DialogEvent& event);
    DialogReply OnPaint(const DialogEvent& event);
    DialogReply OnQueryDragIcon(const DialogEvent& event);
    // The close box, Enter (OK) and Esc (Cancel).
    DialogReply OnCloseRequest(const DialogEvent& event);
    DialogReply OnTimer(const DialogEvent& event);
    DialogReply OnFind(const DialogEvent& event);
    DialogReply OnClearLog(const DialogEvent& event);
    DialogReply OnVideoCardList(const DialogEvent& event);

    // The end of the Windows session: the board is given its longest timeout.
    DialogReply OnQueryEndSession(const DialogEvent& event);
    DialogReply OnEndSession(const DialogEvent& event);

    // Settings controls.
    DialogReply OnSliderScroll(const DialogEvent& event);
    DialogReply OnSliderOutOfMemory(const DialogEvent& event);
    DialogReply OnEditChange(const DialogEvent& event);
    DialogReply OnProgramEditChange(const DialogEvent& event);
    DialogReply OnSave(const DialogEvent& event);
    DialogReply OnVideoCardCheck(const DialogEvent& event);
    DialogReply OnShowTimeCheck(const DialogEvent& event);
    DialogReply OnShowCardsCheck(const DialogEvent& event);
    DialogReply OnSoundCheck(const DialogEvent& event);
    DialogReply OnSetDeviceNumber(const DialogEvent& event);
    DialogReply OnResetNow(const DialogEvent& event);
    DialogReply OnDisableWatchdog(const DialogEvent& event);
    DialogReply OnMakerLink(const DialogEvent& event);
    void SaveConfig();

    // Side pane.
    DialogReply OnTabChange(const DialogEvent& event);
    DialogReply OnHelpButton(const DialogEvent& event);
    DialogReply OnUsageHelp(const DialogEvent& event);

    // Watched program and website.
    DialogReply OnAddProgram(const DialogEvent& event);
    DialogReply OnPickProgram(const DialogEvent& event);
    DialogReply OnProgramTest(const DialogEvent& event);
    DialogReply OnWebsiteTest(const DialogEvent& event);

    // What the supervisor says (SupervisorEvents).
    void Notify(const char* event, const std::string& text) override { notifier_.Send(event, text); }
    void SaveSettings() override { SaveConfig(); }
    void StatusChanged() override;
    void SearchForBoard() override { SearchDevice(); }
    void ShowWindowTitles(const std::vector<std::string>& titles) override;

    void ReleasePort();  // the OK and close paths: nothing is written to the port after this
    void AddAboutMenuEntry();
    void SupervisionTick();
    void ShowStatusPanel();
    DeviceSearchContext SearchContext();
    void ShowSearchStep(const SearchStep& step);  // what the search's step came to, on screen and in the log

    // The operator's view: how the previous run ended, and the metrics.
    void ReadPreviousRun();
    void LogPreviousRun();
    void StartMetrics();
    void ListenForMetrics();
    void RetryMetrics();  // each one-second step: a failed listen is tried again once a minute
    void PublishMetrics();
    void StartNotifications();  // where messages go, the start message and the menu's test entry

    // Scripts and the maintenance pause.
    DialogReply OnScriptCommand(const DialogEvent& event);
    DialogReply HandOver(ScriptExchange& exchange);
    int RunPauseCommand(const ScriptCommand& command, std::string& out);
    int RunResumeCommand(const ScriptCommand& command, std::string& out);
    int RunResetCommand(const ScriptCommand& command, std::string& out);
    int RunStatusCommand(const ScriptCommand& command, std::string& out);
    int RunHelpCommand(const ScriptCommand& command, std::string& out);
    void AddPauseMenuEntries();

    Ports ports_;
    DialogPort& dlg_;
    AppState state_;
    IconHandle icon_ = 0;
    std::unique_ptr<CSerialPort> serialPort_;
    RunLog runLog_;
    HidChannel hid_;
    BoardLink board_;
    DeviceSearch search_;
    CloseGuard closeGuard_;
    StartWithWindowsEntry startWithWindows_;
    LastRun previousRun_;
    bool metricsServed_ = false;
    struct MetricsListen {
        std::string address;
        int port = 0;
        long long retryAtMs = -1;  // when a failed listen is tried again; -1 none due
    };
    MetricsListen metricsListen_;
    Notifier notifier_;
    Supervisor supervisor_;  // last: its workers end first, and it calls the members above
};

}  // namespace torvik
