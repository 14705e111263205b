/*
 * Simulates the program's main dialog in memory so tests can drive it without a real window. The
 * constructor builds one FakeControl per template control and converts dialog units to pixels.
 * RunModal attaches the handler, and every user action goes through Deliver to that handler's
 * Dispatch. After each delivered message, RunShortTimers can fire pending timers. Port methods
 * called by the handler only change control state, and only SetItemText on an edit sends a message
 * back. EndDialog sets a flag, and after that all deliveries do nothing.
 */
#include "FakeDialog.h"

#include <algorithm>
#include <stdexcept>

#include "app/WindowCommands.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

constexpr std::uint32_t kListSorted = 0x0002;  // LBS_SORT
constexpr int kMenuSeparator = -1;
constexpr std::uint32_t kClipSiblings = 0x04000000u;  // WS_CLIPSIBLINGS

}  // namespace

FakeDialog::FakeDialog() {
    // Controls with an id of zero or less are skipped, so they cannot be looked up. Tab order and
    // z-order both start in template order. Dialog units become pixels as x*kBaseUnitX/4 and
    // y*kBaseUnitY/8, with truncation: x=10 gives 60/4=15, and y=7 gives 84/8=10.
    const DialogTemplate main = LoadProjectDialog(res::kMainDialog);
    for (const TemplateControl& t : main.controls) {
        if (t.id <= 0) continue;
        FakeControl c;
        c.source = t;
        c.text = t.text;
        c.enabled = t.enabled();
        c.visible = t.visible();
        c.clientRect = Rect{t.x * kBaseUnitX / 4, t.y * kBaseUnitY / 8, (t.x + t.cx) * kBaseUnitX / 4,
                            (t.y + t.cy) * kBaseUnitY / 8};
        controls_[t.id] = c;
        tabOrder_.push_back(t.id);
        zOrder_.push_back(t.id);
    }
    // Created where the template says: at the top-left corner of the screen.
    window_ = Rect{main.x, main.y, main.x + main.cx * kBaseUnitX / 4 + 2 * kFrame,
                   main.y + main.cy * kBaseUnitY / 8 + kCaption + 2 * kFrame};
    strings[res::kAboutMenuText] = LoadProjectString(res::kAboutMenuText);
}

// Throws std::out_of_range naming the id, so a test that uses an id missing from the template
// fails loudly. Several methods call it only for this check.
FakeControl& FakeDialog::control(int id) {
    auto it = controls_.find(id);
    if (it == controls_.end()) throw std::out_of_range("no control " + std::to_string(id));
    return it->second;
}

int FakeDialog::RunModal(DialogHandler& handler) {
    // Returns at once instead of looping. The rest of the "modal run" is whatever events the test
    // delivers until ended() turns true.
    handler_ = &handler;
    // As the dialog manager does: true asks for the focus on the first tab stop.
    if (handler.OnInitDialog()) focused_ = FirstTabStop();
    return 0;
}

// Takes the first control in template order that is visible, enabled and has the tab-stop style,
// or returns 0 if there is none.
int FakeDialog::FirstTabStop() {
    for (int id : tabOrder_) {
        const FakeControl& c = control(id);
        if (c.visible && c.enabled && c.source.hasStyle(style::kTabStop)) return id;
    }
    return 0;
}

// Records the question and runs whileAsking before answering, so a test can deliver timer ticks
// while the box is notionally open. The answer is always the canned answerYes.
bool FakeDialog::AskYesNo(const std::string& title, const std::string& text) {
    questions.push_back({title, text});
    if (whileAsking) whileAsking();
    return answerYes;
}

bool FakeDialog::systemMenuChecked(int command) const {
    auto it = systemMenuChecks_.find(command);
    return it != systemMenuChecks_.end() && it->second;
}

// Before RunModal or after EndDialog, returns a default-constructed reply and does not dispatch.
DialogReply FakeDialog::Deliver(const DialogEvent& event) {
    if (!handler_ || ended_) return {};
    const DialogReply reply = handler_->Dispatch(event);
    RunShortTimers();
    return reply;
}

// The flag stops nesting: a handler that calls SetItemText on an edit re-enters Deliver, which
// would otherwise start a second loop. Each pass takes the lowest-id timer other than the tick and
// advances the clock by its period. It dispatches directly, not through Deliver. A timer that its
// handler never kills fires until the 100000 cap.
void FakeDialog::RunShortTimers() {
    if (!passTime || runningShortTimers_) return;
    runningShortTimers_ = true;
    for (int fired = 0; fired < 100000 && handler_ && !ended_; ++fired) {
        const auto due = std::find_if(timers_.begin(), timers_.end(),
                                      [](const auto& timer) { return timer.first != kTickTimerId; });
        if (due == timers_.end()) break;
        const int id = due->first;
        passTime(due->second);
        handler_->Dispatch({MessageKind::Timer, 0, 0, static_cast<std::uint32_t>(id)});
    }
    runningShortTimers_ = false;
}

// A check box toggles before the command is sent, so the handler reads the new state. Any nonzero
// check, 2 included, becomes 0.
bool FakeDialog::Click(int id) {
    FakeControl& c = control(id);
    if (!c.enabled) return false;  // a hidden button can still be clicked by message
    if (c.source.kind() == ControlKind::CheckBox) c.check = c.check ? 0 : 1;
    Deliver({MessageKind::Command, id, notify::kButtonClicked, 0});
    return true;
}

// Timers that were never set, or were killed, are ignored, as with a real window that has no such
// timer.
void FakeDialog::Timer(int timerId) {
    if (timers_.count(timerId)) Deliver({MessageKind::Timer, 0, 0, static_cast<std::uint32_t>(timerId)});
}

// Masking the low four bits lets 0xF061 count as 0xF060. An unhandled close runs the chain Close,
// then PressEscape, then EndDialog(kCancel).
DialogReply FakeDialog::SystemCommand(unsigned command) {
    const DialogReply reply = Deliver({MessageKind::SysCommand, 0, 0, command});
    if (!reply.handled && (command & 0xFFF0u) == 0xF060u) Close();  // SC_CLOSE
    return reply;
}

void FakeDialog::Close() {
    if (!Deliver({MessageKind::Close, 0, 0, 0}).handled) PressEscape();
}

void FakeDialog::PressEnter() {
    if (!Deliver({MessageKind::Command, ctl::kOk, notify::kButtonClicked, 0}).handled) EndDialog(ctl::kOk);
}

void FakeDialog::PressEscape() {
    if (!Deliver({MessageKind::Command, ctl::kCancel, notify::kButtonClicked, 0}).handled) EndDialog(ctl::kCancel);
}

// The position is clamped before sending, so all three messages carry the clamped value. With
// range 0..100, dragging to 150 sends 100 three times.
void FakeDialog::DragSlider(int id, int pos) {
    SetSliderPos(id, pos);
    const int thumbTrack = 5, thumbPosition = 4, endTrack = 8;
    for (int code : {thumbTrack, thumbPosition, endTrack})
        Deliver({MessageKind::HScroll, id, code, static_cast<std::uint32_t>(control(id).sliderPos)});
}

// The index is not checked against the list, so -1, or any other value, is stored as given.
void FakeDialog::PickListLine(int id, int index) {
    control(id).selection = index;
    Deliver({MessageKind::Command, id, notify::kListSelChange, 0});
}

void FakeDialog::SelectTab(int id, int index) {
    control(id).selection = index;
    Deliver({MessageKind::Notify, id, notify::kTabSelChange, 0});
}

DialogReply FakeDialog::Paint() { return Deliver({MessageKind::Paint, 0, 0, 0}); }
DialogReply FakeDialog::QueryDragIcon() { return Deliver({MessageKind::QueryDragIcon, 0, 0, 0}); }

std::string FakeDialog::GetItemText(int id) { return control(id).text; }

// Replacing the text clears scrolledToEnd. Only edits get the change notification, so a TypeText
// on a static control changes text silently.
void FakeDialog::SetItemText(int id, const std::string& text) {
    FakeControl& c = control(id);
    c.text = text;
    c.scrolledToEnd = false;
    if (c.source.kind() == ControlKind::Edit) Deliver({MessageKind::Command, id, notify::kEditChange, 0});
}

void FakeDialog::EnableItem(int id, bool enable) { control(id).enabled = enable; }
bool FakeDialog::IsItemEnabled(int id) { return control(id).enabled; }
void FakeDialog::ShowItem(int id, bool show) { control(id).visible = show; }
bool FakeDialog::IsItemVisible(int id) { return control(id).visible; }
int FakeDialog::GetCheck(int id) { return control(id).check; }
void FakeDialog::SetCheck(int id, int state) { control(id).check = state; }

// The upper bound is max(min, max) because std::clamp needs lo <= hi. With min 10, max 5 and pos
// 7, the result is clamp(7,10,10) = 10.
void FakeDialog::SliderClamp(FakeControl& c) {
    c.sliderPos = std::clamp(c.sliderPos, c.sliderMin, std::max(c.sliderMin, c.sliderMax));
}
void FakeDialog::SetSliderRangeMin(int id, int value, bool) {
    FakeControl& c = control(id);
    c.sliderMin = value;
    SliderClamp(c);
}
void FakeDialog::SetSliderRangeMax(int id, int value, bool) {
    FakeControl& c = control(id);
    c.sliderMax = value;
    SliderClamp(c);
}
void FakeDialog::SetSliderTicFrequency(int id, int frequency) { control(id).ticFrequency = frequency; }
void FakeDialog::SetSliderLineSize(int id, int size) { control(id).lineSize = size; }
void FakeDialog::SetSliderPageSize(int id, int size) { control(id).pageSize = size; }
int FakeDialog::GetSliderPos(int id) { return control(id).sliderPos; }
void FakeDialog::SetSliderPos(int id, int pos) {
    FakeControl& c = control(id);
    c.sliderPos = pos;
    SliderClamp(c);
}

void FakeDialog::ResetList(int id) {
    control(id).items.clear();
    control(id).selection = -1;
}
// With the sorted style, upper_bound places the text after equal strings, so duplicates keep their
// arrival order. The comparison is byte-wise std::string ordering, so "B" sorts before "a".
void FakeDialog::AddListString(int id, const std::string& text) {
    FakeControl& c = control(id);
    if (c.source.hasStyle(kListSorted))
        c.items.insert(std::upper_bound(c.items.begin(), c.items.end(), text), text);
    else
        c.items.push_back(text);
}
int FakeDialog::GetListCount(int id) { return static_cast<int>(control(id).items.size()); }
// An index outside the list, -1 included, yields an empty string instead of throwing.
std::string FakeDialog::GetListText(int id, int index) {
    const FakeControl& c = control(id);
    return index >= 0 && index < static_cast<int>(c.items.size()) ? c.items[static_cast<size_t>(index)] : "";
}

// The position is clamped into 0..count: position 9 with 2 tabs appends at index 2.
void FakeDialog::InsertTab(int id, int position, const std::string& text) {
    FakeControl& c = control(id);
    position = std::clamp(position, 0, static_cast<int>(c.items.size()));
    c.items.insert(c.items.begin() + position, text);
    if (c.selection < 0) c.selection = 0;  // the first tab inserted becomes the selected one
}
int FakeDialog::GetTabSelection(int id) { return control(id).selection; }

// The client origin lies inside the frame and below the caption. A window at (0,0) puts it at
// (3,23).
Rect FakeDialog::GetItemScreenRect(int id) {
    const Rect& r = control(id).clientRect;
    const int x = window_.left + kFrame, y = window_.top + kFrame + kCaption;
    return Rect{x + r.left, y + r.top, x + r.right, y + r.bottom};
}

// A move keeps the current width and height, and the size step then runs from the new top-left.
// With both flags set, nothing changes.
void FakeDialog::SetWindowPos(int x, int y, int cx, int cy, unsigned flags) {
    if (!(flags & kPosNoMove)) {
        const int w = window_.width(), h = window_.height();
        window_ = Rect{x, y, x + w, y + h};
    }
    if (!(flags & kPosNoSize)) {
        window_.right = window_.left + cx;
        window_.bottom = window_.top + cy;
    }
}

// The control() call rejects unknown ids before erase, so find always hits an id the constructor
// put in zOrder_.
void FakeDialog::BringItemToTop(int id) {
    control(id);
    zOrder_.erase(std::find(zOrder_.begin(), zOrder_.end(), id));
    zOrder_.insert(zOrder_.begin(), id);
}

bool FakeDialog::IsAbove(int upper, int lower) {
    control(upper);
    control(lower);
    return std::find(zOrder_.begin(), zOrder_.end(), upper) < std::find(zOrder_.begin(), zOrder_.end(), lower);
}

bool FakeDialog::IsDrawnOver(int upper, int lower) {
    return IsAbove(upper, lower) && control(lower).source.hasStyle(kClipSiblings);
}

// systemMenu_ and systemMenuCommands_ grow together, so index i names the same entry in both. A
// separator is stored as empty text with command -1.
void FakeDialog::AppendSystemMenuSeparator() {
    systemMenu_.push_back("");
    systemMenuCommands_.push_back(kMenuSeparator);
}
void FakeDialog::AppendSystemMenuItem(int command, const std::string& text) {
    systemMenu_.push_back(text);
    systemMenuCommands_.push_back(command);
}

std::string FakeDialog::LoadStringResource(int id) {
    auto it = strings.find(id);
    return it == strings.end() ? "" : it->second;
}

// The client size is the window minus two frames and the caption: a 200x150 window gives 194x124.
// The icon is taken as 32x32, and the point returned by place is recorded.
void FakeDialog::PaintIcon(IconHandle, const IconPlacement& place) {
    const Size client{window_.width() - 2 * kFrame, window_.height() - 2 * kFrame - kCaption};
    iconsPainted.push_back(place(client, Size{32, 32}));
}

// Only records the result. Later Deliver calls see ended_ and dispatch nothing.
void FakeDialog::EndDialog(int result) {
    ended_ = true;
    endResult_ = result;
}

}  // namespace torvik::testing
