// The agent window shows the service's state: each reply's controls and system-menu
// entries are put on the window. The window's own controls (the side pane, Save, the
// device number being typed) are never touched; the settings controls only when the
// reply is a whole snapshot or the user may not change them, so that what the user
// is editing is not overwritten by the service's echo of an older value.
#pragma once

#include <set>
#include <vector>

#include "app/AgentMessages.h"
#include "platform/DialogPort.h"

namespace torvik {

// The controls the agent sends as its settings, and how each holds its value.
enum class SettingKind { Text, Check, Slider };
struct SettingControl {
    int id;
    SettingKind kind;
};
extern const SettingControl kAgentSettings[8];
bool IsAgentSetting(int id);

class AgentMirror {
public:
    explicit AgentMirror(DialogPort& dialog) : dialog_(dialog) {}

    // Puts the reply on the window. Returns true when it added entries to the system menu.
    bool Apply(const AgentReply& reply);
    // The service put the command in the system menu: choosing it is the service's business.
    bool IsServiceCommand(int command) const { return menuAdded_.count(command) != 0; }
    // The last reply said the user may not change the settings: they are greyed out.
    bool ReadOnly() const { return readOnly_; }

private:
    void ApplyDisplay(int id, const ControlState& state, bool text);
    void ApplySetting(const SettingControl& setting, const ControlState& state, bool value);
    void SetText(int id, const std::string& text);
    bool ApplyMenu(const std::vector<ControlStore::MenuState>& menu);

    DialogPort& dialog_;
    bool readOnly_ = false;
    std::set<int> menuAdded_;  // commands already appended, in the service's order
};

}  // namespace torvik
