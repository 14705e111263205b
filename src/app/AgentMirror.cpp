#include "app/AgentMirror.h"

#include <algorithm>

#include "ui/ControlIds.h"

namespace torvik {

const SettingControl kAgentSettings[8] = {
    {ctl::kTimeoutSlider, SettingKind::Slider}, {ctl::kDaysSlider, SettingKind::Slider},
    {ctl::kWebsiteEdit, SettingKind::Text},     {ctl::kProgramEdit, SettingKind::Text},
    {ctl::kVideoCardCheck, SettingKind::Check}, {ctl::kShowTimeCheck, SettingKind::Check},
    {ctl::kShowCardsCheck, SettingKind::Check}, {ctl::kSoundCheck, SettingKind::Check},
};

namespace {

// What the service's window shows and the agent shows alike. Left out: the side pane
// (tabs, help text, process list, picture), Save and the device number edit, which
// are the agent's own, and the settings above. Only the texts the service writes
// are copied; a button's or a caption's text is the agent's own (its template and
// its language), and only whether it may be used follows the service.
struct DisplayControl {
    int id;
    bool text;
};
const DisplayControl kDisplayControls[] = {
    {ctl::kStatusLine, true},         {ctl::kStatusPanel, true},          {ctl::kLog, true},
    {ctl::kTimeoutLabel, true},       {ctl::kDaysLabel, true},            {ctl::kFind, false},
    {ctl::kResetNow, false},          {ctl::kDisableWatchdog, false},     {ctl::kVideoCardList, false},
    {ctl::kWebsiteTest, false},       {ctl::kProgramTest, false},         {ctl::kSetDeviceNumber, false},
    {ctl::kAddProgram, false},        {ctl::kClearLog, false},            {ctl::kMakerLink, false},
    {ctl::kUsageHelp, false},         {ctl::kTimeoutCaption, false},      {ctl::kDaysCaption, false},
    {ctl::kWebsiteCaption, false},    {ctl::kProgramCaption, false},      {ctl::kVideoCardCaption, false},
    {ctl::kDeviceNumberCaption, false}, {ctl::kShowTimeCaption, false},   {ctl::kShowCardsCaption, false},
    {ctl::kSoundCaption, false},      {ctl::kDisplayGroup, false},
};

const DisplayControl* FindDisplay(int id) {
    for (const DisplayControl& d : kDisplayControls)
        if (d.id == id) return &d;
    return nullptr;
}

const SettingControl* FindSetting(int id) {
    for (const SettingControl& s : kAgentSettings)
        if (s.id == id) return &s;
    return nullptr;
}

}  // namespace

bool IsAgentSetting(int id) { return FindSetting(id) != nullptr; }

bool AgentMirror::Apply(const AgentReply& reply) {
    const bool wasReadOnly = readOnly_;
    readOnly_ = !reply.mayEdit;
    const bool settingsFollow = reply.full || readOnly_;
    for (const auto& [id, state] : reply.controls) {
        if (const SettingControl* setting = FindSetting(id)) {
            ApplySetting(*setting, state, settingsFollow);
        } else if (const DisplayControl* display = FindDisplay(id)) {
            ApplyDisplay(id, state, display->text);
        }
    }
    if (readOnly_ != wasReadOnly) {
        for (const SettingControl& s : kAgentSettings) dialog_.EnableItem(s.id, !readOnly_);
        if (readOnly_) dialog_.EnableItem(ctl::kSave, false);
    }
    return ApplyMenu(reply.menu);
}

void AgentMirror::SetText(int id, const std::string& text) {
    if (dialog_.GetItemText(id) != text) dialog_.SetItemText(id, text);
}

void AgentMirror::ApplyDisplay(int id, const ControlState& state, bool text) {
    const bool logChanged = id == ctl::kLog && dialog_.GetItemText(id) != state.text;
    if (text) SetText(id, state.text);
    if (dialog_.IsItemEnabled(id) != state.enabled) dialog_.EnableItem(id, state.enabled);
    if (dialog_.IsItemVisible(id) != state.visible) dialog_.ShowItem(id, state.visible);
    if (logChanged) dialog_.ScrollItemToEnd(id);  // the newest line in view, as the service's window keeps it
}

// Whether a control may be used follows the service (the board's display checks wait
// for a board) even while its value is the user's.
void AgentMirror::ApplySetting(const SettingControl& setting, const ControlState& state, bool value) {
    if (value) switch (setting.kind) {
        case SettingKind::Text: SetText(setting.id, state.text); break;
        case SettingKind::Check:
            if (dialog_.GetCheck(setting.id) != state.check) dialog_.SetCheck(setting.id, state.check);
            break;
        case SettingKind::Slider:
            if (dialog_.GetSliderPos(setting.id) != state.sliderPos) dialog_.SetSliderPos(setting.id, state.sliderPos);
            break;
        }
    // Greyed out while the user may not change them, whatever the service's window shows.
    dialog_.EnableItem(setting.id, !readOnly_ && state.enabled);
    if (dialog_.IsItemVisible(setting.id) != state.visible) dialog_.ShowItem(setting.id, state.visible);
}

bool AgentMirror::ApplyMenu(const std::vector<ControlStore::MenuState>& menu) {
    if (!dialog_.HasSystemMenu()) return false;
    bool added = false;
    for (const ControlStore::MenuState& entry : menu) {
        if (menuAdded_.insert(entry.command).second) {
            dialog_.AppendSystemMenuItem(entry.command, entry.text);
            added = true;
        }
        dialog_.CheckSystemMenuItem(entry.command, entry.checked);
        dialog_.EnableSystemMenuItem(entry.command, entry.enabled);
    }
    return added;
}

}  // namespace torvik
