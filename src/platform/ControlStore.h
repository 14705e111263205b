// The main window's controls kept in memory: what a process without a window (the
// service) shows through the dialog port, and what its agents mirror on the desktop.
// Every change bumps one version counter and stamps the control or the menu with it,
// so an agent that has applied version N asks only for what changed after N.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/DialogPort.h"

namespace torvik {

struct ControlState {
    std::string text;
    bool enabled = true, visible = true;
    int check = 0, sliderMin = 0, sliderMax = 100, sliderPos = 0;
    std::vector<std::string> lines;  // a list box's lines
};
bool operator==(const ControlState& a, const ControlState& b);
inline bool operator!=(const ControlState& a, const ControlState& b) { return !(a == b); }

class ControlStore : public DialogPort {
public:
    // A system-menu entry, in the order appended; a separator is command 0 with no text.
    struct MenuState {
        int command = 0;
        std::string text;
        bool checked = false, enabled = true;
    };

    std::uint64_t Version() const { return version_; }
    // Controls changed after `version`, by id; every control known when `version` is 0.
    std::vector<std::pair<int, ControlState>> ChangedSince(std::uint64_t version) const;
    std::vector<MenuState> Menu() const { return menu_; }
    std::uint64_t MenuVersion() const { return menuStamp_; }

    // Running timers: id -> period.
    const std::map<int, unsigned>& Timers() const { return timers_; }
    bool Ended() const { return ended_; }
    int Result() const { return result_; }
    // Called by EndDialog with its result (a host ends its loop there).
    std::function<void(int)> onEnd;

    std::string GetItemText(int id) override { return Control(id).text; }
    void SetItemText(int id, const std::string& text) override;
    void EnableItem(int id, bool enable) override;
    bool IsItemEnabled(int id) override { return Control(id).enabled; }
    void ShowItem(int id, bool show) override;
    bool IsItemVisible(int id) override { return Control(id).visible; }
    int GetCheck(int id) override { return Control(id).check; }
    void SetCheck(int id, int state) override;
    void SetSliderRangeMin(int id, int value, bool redraw) override;
    void SetSliderRangeMax(int id, int value, bool redraw) override;
    void SetSliderTicFrequency(int, int) override {}
    void SetSliderLineSize(int, int) override {}
    void SetSliderPageSize(int, int) override {}
    int GetSliderPos(int id) override { return Control(id).sliderPos; }
    void SetSliderPos(int id, int pos) override;
    void ResetList(int id) override;
    void AddListString(int id, const std::string& text) override;
    void AddListStrings(int id, const std::vector<std::string>& lines) override;
    int GetListCount(int id) override { return static_cast<int>(Control(id).lines.size()); }
    std::string GetListText(int id, int index) override;
    int GetListCurrent(int) override { return -1; }
    void InsertTab(int id, int position, const std::string& text) override;
    int GetTabSelection(int id) override { return tabSelection_[id]; }
    void SetTabSelection(int id, int index) override { tabSelection_[id] = index; }
    Rect GetItemScreenRect(int) override { return {}; }
    Rect GetWindowRect() override { return {}; }
    void SetWindowPos(int, int, int, int, unsigned) override {}
    int GetDpi() override { return 96; }
    void BringItemToTop(int) override {}
    bool HasSystemMenu() override { return true; }
    void AppendSystemMenuSeparator() override;
    void AppendSystemMenuItem(int command, const std::string& text) override;
    void CheckSystemMenuItem(int command, bool checked) override;
    void EnableSystemMenuItem(int command, bool enable) override;
    std::string LoadStringResource(int) override { return {}; }
    IconHandle LoadIconResource(int) override { return 0; }
    void SetIcon(IconHandle, bool) override {}
    void SetTimer(int timerId, unsigned periodMs) override { timers_[timerId] = periodMs; }
    void KillTimer(int timerId) override { timers_.erase(timerId); }
    bool IsMinimised() override { return false; }
    void PaintIcon(IconHandle, const IconPlacement&) override {}
    void RunAboutBox() override {}
    // No one is there to answer: the careful answer.
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    void FocusItem(int) override {}
    void ScrollItemToEnd(int) override {}
    void EndDialog(int result) override;

private:
    struct Stamped {
        ControlState state;
        std::uint64_t stamp = 0;
    };
    ControlState& Control(int id) { return controls_[id].state; }
    // Applies `change` to the control and stamps it when it changed anything.
    template <typename Change>
    void Update(int id, Change change);
    void MenuChanged() { menuStamp_ = ++version_; }
    MenuState* MenuItem(int command);

    std::map<int, Stamped> controls_;
    std::vector<MenuState> menu_;
    std::map<int, std::vector<std::string>> tabs_;
    std::map<int, int> tabSelection_;
    std::map<int, unsigned> timers_;
    std::uint64_t version_ = 0;
    std::uint64_t menuStamp_ = 0;
    bool ended_ = false;
    int result_ = 0;
};

inline bool operator==(const ControlStore::MenuState& a, const ControlStore::MenuState& b) {
    return a.command == b.command && a.text == b.text && a.checked == b.checked && a.enabled == b.enabled;
}

}  // namespace torvik
