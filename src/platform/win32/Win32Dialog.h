// The dialog host: runs a dialog template modally and delivers its messages to a
// DialogHandler; implements the window's port over the real window.
#pragma once

#include <windows.h>

#include <atomic>

#include "platform/DialogMessages.h"
#include "platform/ScriptRequests.h"
#include "platform/DialogPort.h"

namespace torvik::win32 {

// One object serves one modal run at a time, since the window and handler of the run live in its
// members.
class Win32Dialog : public DialogPort, public DialogHost {
public:
    // The window's dialog template, and the about box's.
    Win32Dialog(HINSTANCE instance, int templateId, int aboutTemplateId)
        : instance_(instance), templateId_(templateId), aboutTemplateId_(aboutTemplateId) {}

    int RunModal(DialogHandler& handler) override;
    // Null before WM_INITDIALOG and after RunModal returns.
    HWND hwnd() const { return hwnd_; }
    // Where the scripts' channel leaves its commands for the window to carry out.
    void ServeScriptRequests(ScriptRequestQueue& queue) { scriptRequests_ = &queue; }

    std::string GetItemText(int id) override;
    void SetItemText(int id, const std::string& text) override;
    void EnableItem(int id, bool enable) override;
    bool IsItemEnabled(int id) override;
    void ShowItem(int id, bool show) override;
    bool IsItemVisible(int id) override;
    int GetCheck(int id) override;
    void SetCheck(int id, int state) override;
    void SetSliderRangeMin(int id, int value, bool redraw) override;
    void SetSliderRangeMax(int id, int value, bool redraw) override;
    void SetSliderTicFrequency(int id, int frequency) override;
    void SetSliderLineSize(int id, int size) override;
    void SetSliderPageSize(int id, int size) override;
    int GetSliderPos(int id) override;
    void SetSliderPos(int id, int pos) override;
    void ResetList(int id) override;
    void AddListString(int id, const std::string& text) override;
    void AddListStrings(int id, const std::vector<std::string>& lines) override;
    int GetListCount(int id) override;
    std::string GetListText(int id, int index) override;
    int GetListCurrent(int id) override;
    void InsertTab(int id, int position, const std::string& text) override;
    int GetTabSelection(int id) override;
    void SetTabSelection(int id, int index) override;
    Rect GetItemScreenRect(int id) override;
    Rect GetWindowRect() override;
    void SetWindowPos(int x, int y, int cx, int cy, unsigned flags) override;
    int GetDpi() override;
    void BringItemToTop(int id) override;
    bool HasSystemMenu() override;
    void AppendSystemMenuSeparator() override;
    void AppendSystemMenuItem(int command, const std::string& text) override;
    void CheckSystemMenuItem(int command, bool checked) override;
    void EnableSystemMenuItem(int command, bool enable) override;
    std::string LoadStringResource(int id) override;
    IconHandle LoadIconResource(int id) override;
    void SetIcon(IconHandle icon, bool big) override;
    void SetTimer(int timerId, unsigned periodMs) override;
    void KillTimer(int timerId) override;
    bool IsMinimised() override;
    void PaintIcon(IconHandle icon, const IconPlacement& place) override;
    void RunAboutBox() override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
    void FocusItem(int id) override;
    void ScrollItemToEnd(int id) override;
    void EndDialog(int result) override;

private:
    // Static so Windows can call it; it recovers the object from the window's DWLP_USER slot.
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Returns FALSE for messages the dialog manager should handle by default.
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    LRESULT SendItem(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
        return SendDlgItemMessageW(hwnd_, id, message, wParam, lParam);
    }

    // The module whose resources hold the dialog templates, strings and icons.
    HINSTANCE instance_;
    int templateId_;
    int aboutTemplateId_;
    // Set at WM_INITDIALOG and cleared after RunModal returns.
    std::atomic<HWND> hwnd_{nullptr};  // read by the scripts' channel's thread too
    // Not owned; set only for the duration of RunModal.
    DialogHandler* handler_ = nullptr;
    // Not owned. While it is null, script-request messages are acknowledged but nothing is carried
    // out.
    ScriptRequestQueue* scriptRequests_ = nullptr;
};

}  // namespace torvik::win32
