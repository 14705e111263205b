/*
 * Keeps the controls of a DialogPort in memory. Every control setter goes through Update, which
 * gives the control a new version stamp only when its state actually changed, so ChangedSince can
 * return just the controls stamped after the version a mirror last applied. System-menu edits bump
 * the same counter through MenuChanged, and a menu edit that changes nothing leaves the counter
 * alone. Tabs, tab selections, timers and the dialog's end are kept without stamps.
 */
#include "platform/ControlStore.h"

#include <algorithm>

namespace torvik {

// Compares every field; Update uses this to tell a real change from a no-op.
bool operator==(const ControlState& a, const ControlState& b) {
    return a.text == b.text && a.enabled == b.enabled && a.visible == b.visible && a.check == b.check &&
           a.sliderMin == b.sliderMin && a.sliderMax == b.sliderMax && a.sliderPos == b.sliderPos &&
           a.lines == b.lines;
}

template <typename Change>
void ControlStore::Update(int id, Change change) {
    // operator[] creates a default control, stamped 0, on its first use.
    Stamped& control = controls_[id];
    const ControlState before = control.state;
    change(control.state);
    // Pre-increment keeps stamps unique and rising: at version 7, a change stamps the control 8,
    // so ChangedSince(7) returns it.
    if (control.state != before) control.stamp = ++version_;
}

std::vector<std::pair<int, ControlState>> ControlStore::ChangedSince(std::uint64_t version) const {
    std::vector<std::pair<int, ControlState>> changed;
    for (const auto& [id, control] : controls_)
        if (version == 0 || control.stamp > version) changed.emplace_back(id, control.state);
    return changed;
}

void ControlStore::SetItemText(int id, const std::string& text) {
    Update(id, [&](ControlState& c) { c.text = text; });
}

void ControlStore::EnableItem(int id, bool enable) {
    Update(id, [&](ControlState& c) { c.enabled = enable; });
}

void ControlStore::ShowItem(int id, bool show) {
    Update(id, [&](ControlState& c) { c.visible = show; });
}

void ControlStore::SetCheck(int id, int state) {
    Update(id, [&](ControlState& c) { c.check = state; });
}

// A trackbar keeps its thumb inside its range, as the real control does.
void ControlStore::SetSliderRangeMin(int id, int value, bool) {
    Update(id, [&](ControlState& c) {
        c.sliderMin = value;
        // Raising the minimum to 30 moves a thumb at 10 up to 30.
        c.sliderPos = std::max(c.sliderPos, value);
    });
}

void ControlStore::SetSliderRangeMax(int id, int value, bool) {
    Update(id, [&](ControlState& c) {
        c.sliderMax = value;
        c.sliderPos = std::min(c.sliderPos, value);
    });
}

void ControlStore::SetSliderPos(int id, int pos) {
    // Using max(min, max) as the upper bound keeps clamp's bounds in order: with min 50, max 20
    // and pos 70, the thumb lands at 50.
    Update(id, [&](ControlState& c) { c.sliderPos = std::clamp(pos, c.sliderMin, std::max(c.sliderMin, c.sliderMax)); });
}

void ControlStore::ResetList(int id) {
    Update(id, [](ControlState& c) { c.lines.clear(); });
}

void ControlStore::AddListString(int id, const std::string& text) {
    Update(id, [&](ControlState& c) { c.lines.push_back(text); });
}

void ControlStore::AddListStrings(int id, const std::vector<std::string>& lines) {
    Update(id, [&](ControlState& c) { c.lines.insert(c.lines.end(), lines.begin(), lines.end()); });
}

std::string ControlStore::GetListText(int id, int index) {
    const std::vector<std::string>& lines = Control(id).lines;
    // An index outside the list gives an empty string.
    if (index < 0 || index >= static_cast<int>(lines.size())) return {};
    return lines[static_cast<std::size_t>(index)];
}

void ControlStore::InsertTab(int id, int position, const std::string& text) {
    std::vector<std::string>& tabs = tabs_[id];
    // Position is clamped, so -1 inserts first and any past the end appends; tabs carry no stamp.
    const auto at = static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(tabs.size())));
    tabs.insert(tabs.begin() + static_cast<std::ptrdiff_t>(at), text);
}

void ControlStore::AppendSystemMenuSeparator() {
    menu_.push_back(MenuState{});
    MenuChanged();
}

void ControlStore::AppendSystemMenuItem(int command, const std::string& text) {
    menu_.push_back(MenuState{command, text, false, true});
    MenuChanged();
}

ControlStore::MenuState* ControlStore::MenuItem(int command) {
    for (MenuState& item : menu_)
        if (item.command == command && command != 0) return &item;
    return nullptr;
}

void ControlStore::CheckSystemMenuItem(int command, bool checked) {
    MenuState* item = MenuItem(command);
    // A call that changes nothing returns before MenuChanged, so the version stays put.
    if (!item || item->checked == checked) return;
    item->checked = checked;
    MenuChanged();
}

void ControlStore::EnableSystemMenuItem(int command, bool enable) {
    MenuState* item = MenuItem(command);
    if (!item || item->enabled == enable) return;
    item->enabled = enable;
    MenuChanged();
}

// Ended and the result are set before onEnd, so the callback already sees them.
void ControlStore::EndDialog(int result) {
    ended_ = true;
    result_ = result;
    if (onEnd) onEnd(result);
}

}  // namespace torvik
