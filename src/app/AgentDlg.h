// The main window while the service feeds the board: the agent of the user's
// session. It shows the service's state (AgentMirror), sends its settings controls'
// values, turns the buttons and menu entries that act on the supervision into
// numbered acts the service carries out, answers the service's looks at this
// session's windows, and runs the miner's restart command as this user. What is the
// window's own (the side pane, Add and the list pick, the about box, the maker's
// page, "Start with Windows") stays here. It never opens a port.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/AgentChannel.h"
#include "app/AgentMirror.h"
#include "app/StartWithWindows.h"
#include "base/LogSink.h"
#include "platform/Clock.h"
#include "platform/DialogMessages.h"
#include "platform/DialogPort.h"
#include "platform/ProcessLauncher.h"
#include "platform/Shell.h"
#include "platform/StartupShortcut.h"
#include "platform/WindowList.h"
#include "storage/Settings.h"
#include "supervision/WindowScan.h"

namespace torvik {

struct AgentPorts {
    DialogPort& dialog;
    Clock& clock;  // the stamps of the window's own lines
    AgentChannel& channel;
    WindowList& windows;  // this session's desktop
    StartupShortcut& startupShortcut;
    Shell& shell;
    ProcessLauncher& launcher;  // the miner's restart, as this user
};

class AgentDlg : public DialogHandler, private LogSink {
public:
    // `agentId`: the agent's name for its whole life (16 hex digits).
    AgentDlg(AgentPorts ports, std::string agentId);

    bool OnInitDialog() override;
    DialogReply Dispatch(const DialogEvent& event) override;

    // The last exchange was answered.
    bool ServiceAnswers() const { return answering_; }

private:
    using Handler = DialogReply (AgentDlg::*)(const DialogEvent&);
    struct MessageMapEntry {
        MessageKind kind;
        int controlId;  // 0: any
        int code;
        Handler handler;
    };
    static const MessageMapEntry kMessageMap[];

    DialogReply OnTimer(const DialogEvent& event);
    DialogReply OnSysCommand(const DialogEvent& event);
    DialogReply OnPaint(const DialogEvent& event);
    DialogReply OnQueryDragIcon(const DialogEvent& event);
    DialogReply OnCloseRequest(const DialogEvent& event);
    DialogReply OnEndSession(const DialogEvent& event);
    DialogReply OnAct(const DialogEvent& event);  // a button the service carries out
    DialogReply OnSave(const DialogEvent& event);
    DialogReply OnSetDeviceNumber(const DialogEvent& event);
    DialogReply OnEditChange(const DialogEvent& event);
    DialogReply OnProgramEditChange(const DialogEvent& event);
    DialogReply OnSliderScroll(const DialogEvent& event);
    DialogReply OnCheck(const DialogEvent& event);
    DialogReply OnTabChange(const DialogEvent& event);
    DialogReply OnHelpButton(const DialogEvent& event);
    DialogReply OnUsageHelp(const DialogEvent& event);
    DialogReply OnAddProgram(const DialogEvent& event);
    DialogReply OnPickProgram(const DialogEvent& event);
    DialogReply OnMakerLink(const DialogEvent& event);

    // The window's own lines (Start with Windows): on its log view only; the
    // service's next log lines replace them.
    void AppendLog(const std::string& message) override;

    unsigned long long AddAct(AgentAct::Kind kind, int id, int code);
    void TakeTitles();
    void Exchange();
    AgentRequest BuildRequest();
    void OnReply(const AgentReply& reply);
    void OnSilence();
    void FollowLook(const AgentReply& reply);
    void RunCommands(const AgentReply& reply);
    void ShowSaveState();
    void AddAboutMenuEntry();

    // The settings controls' values, by control id.
    struct SettingValues {
        std::map<int, std::string> texts;
        std::map<int, int> numbers;  // checks and slider positions
    };
    SettingValues ReadSettings();

    AgentPorts ports_;
    DialogPort& dlg_;
    const std::string agentId_;
    Settings settings_;  // config.inf as this user may read it: the language
    IconHandle icon_ = 0;
    AgentMirror mirror_;
    WindowScan scan_;
    StartWithWindowsEntry startWithWindows_;
    bool paneExpanded_ = false;
    bool applying_ = false;  // the service's values are being put on the controls

    // The exchange.
    bool awaiting_ = false;  // a request is out; its reply or silence comes next
    bool answering_ = true;
    bool answered_ = false;  // a reply has come since the window opened
    std::uint64_t seen_ = 0;
    bool mayEdit_ = false;
    bool snapshot_ = false;  // a whole snapshot is on the controls: edits may be sent
    bool sendAll_ = false;
    SettingValues known_;    // what the service holds, as far as the agent knows
    SettingValues sent_;     // what the request out carries

    // Acts, resent until the service says they are done.
    std::vector<AgentAct> acts_;
    unsigned long long nextAct_ = 1;
    unsigned long long saveAct_ = 0;  // the Save act not yet done; 0 none
    bool editedSinceSave_ = false;
    std::string deviceNumber_;  // the edit's text when Set was clicked

    // Looks at this session's windows.
    unsigned long long wantedLook_ = 0;
    std::deque<AgentLook> looking_;  // asked of the scan, in order
    std::optional<AgentLook> answer_;

    std::set<unsigned long long> runsDone_;
    bool aboutAdded_ = false;
};

}  // namespace torvik
