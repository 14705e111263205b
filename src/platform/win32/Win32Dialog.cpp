/*
 * Hosts a modal Win32 dialog for a DialogHandler and implements the dialog's port. RunModal hands
 * this object to DialogBoxParamW, and DialogProc stores it in the window's DWLP_USER slot at
 * WM_INITDIALOG. Each later message is routed to HandleMessage, which turns the messages it knows
 * into DialogEvents, passes them to the handler and returns the handler's reply to Windows. The
 * port methods reach controls by id through GetDlgItem and SendDlgItemMessageW, converting text
 * between GBK and wide strings on each call. hwnd_ and handler_ are set only while RunModal runs.
 */
#include "platform/win32/Win32Dialog.h"

#include <commctrl.h>

#include <vector>

#include "platform/win32/Gbk.h"
#include "platform/win32/ScriptChannel.h"
#include "platform/win32/SingleInstance.h"

namespace torvik::win32 {
namespace {

// The about box needs no handler of its own: OK and Esc close it.
INT_PTR CALLBACK AboutProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    // Returning TRUE lets the system give focus to the first tab-stop control.
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

std::wstring WindowTextW(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    // Sized from the length just read, plus one slot for the terminator.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(hwnd, buffer.data(), length + 1);
    // Built from the pointer, so the string stops at the first null.
    return std::wstring(buffer.data());
}

}  // namespace

int Win32Dialog::RunModal(DialogHandler& handler) {
    // Set before the call because WM_INITDIALOG arrives inside DialogBoxParamW and dereferences
    // handler_.
    handler_ = &handler;
    const INT_PTR result = DialogBoxParamW(instance_, MAKEINTRESOURCEW(templateId_), nullptr, &DialogProc,
                                           reinterpret_cast<LPARAM>(this));
    // Cleared once the modal loop has ended, so hwnd() is null again and the handler is no longer
    // referenced.
    handler_ = nullptr;
    hwnd_ = nullptr;
    // The value the dialog was ended with: IDOK, IDCANCEL or whatever EndDialog was given.
    return static_cast<int>(result);
}

INT_PTR CALLBACK Win32Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that come before WM_INITDIALOG find the slot still zero, so they reach the null
    // check below and get FALSE.
    auto* self = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Win32Dialog*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        self->hwnd_ = hwnd;
        // Lets a second start find this window among the folder's programs.
        MarkMainWindow(hwnd);
        // The handler's answer decides whether the system sets the default focus.
        return self->handler_->OnInitDialog() ? TRUE : FALSE;
    }
    // Done before the null check so the mark always comes off on the window's last message.
    if (message == WM_NCDESTROY) UnmarkMainWindow(hwnd);
    if (!self || !self->handler_) return FALSE;
    return self->HandleMessage(message, wParam, lParam);
}

INT_PTR Win32Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    DialogEvent event;
    switch (message) {
    case WM_SYSCOMMAND: event = {MessageKind::SysCommand, 0, 0, static_cast<std::uint32_t>(wParam)}; break;
    case WM_PAINT: event = {MessageKind::Paint, 0, 0, 0}; break;
    case WM_QUERYDRAGICON: event = {MessageKind::QueryDragIcon, 0, 0, 0}; break;
    case WM_CLOSE: event = {MessageKind::Close, 0, 0, 0}; break;
    case WM_TIMER: event = {MessageKind::Timer, 0, 0, static_cast<std::uint32_t>(wParam)}; break;
    // The control id and the notification code, such as BN_CLICKED, travel as the event's two
    // ints.
    case WM_COMMAND: event = {MessageKind::Command, LOWORD(wParam), HIWORD(wParam), 0}; break;
    case WM_HSCROLL:
        // lParam is the slider's own window, so its id is looked up. The low word is the scroll
        // code and the high word the thumb position.
        event = {MessageKind::HScroll, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam),
                 HIWORD(wParam)};
        break;
    case WM_QUERYENDSESSION: event = {MessageKind::QueryEndSession, 0, 0, 0}; break;
    // 1 when the session really ends, 0 when the end was cancelled.
    case WM_ENDSESSION: event = {MessageKind::EndSession, 0, 0, wParam ? 1u : 0u}; break;
    case kScriptRequestMessage:
        // Posted by the scripts' channel; a command whose caller has gone is no longer queued.
        if (scriptRequests_) CarryOutScriptRequests(*scriptRequests_, *handler_);
        // The handler gets no event for this message; the queued requests are carried out directly
        // against it.
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The sender's control id and its notification code.
        event = {MessageKind::Notify, static_cast<int>(header->idFrom), static_cast<int>(header->code), 0};
        break;
    }
    // FALSE leaves any other message to the dialog manager's default handling.
    default: return FALSE;
    }
    const DialogReply reply = handler_->Dispatch(event);
    if (reply.handled) {
        // The one dialog message whose answer, an icon handle, is returned directly instead of
        // through DWLP_MSGRESULT.
        if (message == WM_QUERYDRAGICON) return reply.result;
        // The reply is stored where Windows reads a dialog's message result. TRUE then tells
        // Windows the message was processed.
        SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, reply.result);
        return TRUE;
    }
    // What the dialog framework does by default: OK and Cancel end the modal run.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
        (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::EndDialog(hwnd_, LOWORD(wParam));
        // RunModal then returns IDOK or IDCANCEL.
        return TRUE;
    }
    return FALSE;
}

std::string Win32Dialog::GetItemText(int id) { return GbkFromWide(WindowTextW(Item(id))); }

void Win32Dialog::SetItemText(int id, const std::string& text) {
    SetDlgItemTextW(hwnd_, id, WideFromGbk(text).c_str());
}

void Win32Dialog::EnableItem(int id, bool enable) { EnableWindow(Item(id), enable ? TRUE : FALSE); }
bool Win32Dialog::IsItemEnabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
void Win32Dialog::ShowItem(int id, bool show) { ShowWindow(Item(id), show ? SW_SHOW : SW_HIDE); }
bool Win32Dialog::IsItemVisible(int id) { return IsWindowVisible(Item(id)) != FALSE; }
// Returns BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE as 0, 1 or 2.
int Win32Dialog::GetCheck(int id) { return static_cast<int>(SendItem(id, BM_GETCHECK, 0, 0)); }
void Win32Dialog::SetCheck(int id, int state) { SendItem(id, BM_SETCHECK, static_cast<WPARAM>(state), 0); }

void Win32Dialog::SetSliderRangeMin(int id, int value, bool redraw) {
    // wParam is the redraw flag and lParam the new bound.
    SendItem(id, TBM_SETRANGEMIN, redraw, value);
}
void Win32Dialog::SetSliderRangeMax(int id, int value, bool redraw) {
    SendItem(id, TBM_SETRANGEMAX, redraw, value);
}
void Win32Dialog::SetSliderTicFrequency(int id, int frequency) { SendItem(id, TBM_SETTICFREQ, frequency, 0); }
void Win32Dialog::SetSliderLineSize(int id, int size) { SendItem(id, TBM_SETLINESIZE, 0, size); }
void Win32Dialog::SetSliderPageSize(int id, int size) { SendItem(id, TBM_SETPAGESIZE, 0, size); }
int Win32Dialog::GetSliderPos(int id) { return static_cast<int>(SendItem(id, TBM_GETPOS, 0, 0)); }
// TRUE repaints the slider at once.
void Win32Dialog::SetSliderPos(int id, int pos) { SendItem(id, TBM_SETPOS, TRUE, pos); }

void Win32Dialog::ResetList(int id) { SendItem(id, LB_RESETCONTENT, 0, 0); }
void Win32Dialog::AddListString(int id, const std::string& text) {
    // The temporary wide string lives to the end of the statement, which outlasts the synchronous
    // send.
    SendItem(id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromGbk(text).c_str()));
}
// A visible list box redraws itself and its scroll bar after every line: 3,000 lines
// took half a minute under Wine, and a few hundred milliseconds with the drawing off.
void Win32Dialog::AddListStrings(int id, const std::vector<std::string>& lines) {
    const HWND list = Item(id);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    std::size_t bytes = 0;
    // Each GBK character takes one or two bytes and becomes one wide character, so this never
    // underestimates. For example, 3 lines of 10 bytes reserve (10 + 1) × 2 × 3 = 66 bytes.
    for (const std::string& line : lines) bytes += (line.size() + 1) * sizeof(wchar_t);
    SendMessageW(list, LB_INITSTORAGE, static_cast<WPARAM>(lines.size()), static_cast<LPARAM>(bytes));
    for (const std::string& line : lines)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromGbk(line).c_str()));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    // Turning drawing back on does not repaint by itself, so the whole list is invalidated and
    // erased.
    InvalidateRect(list, nullptr, TRUE);
}

int Win32Dialog::GetListCount(int id) { return static_cast<int>(SendItem(id, LB_GETCOUNT, 0, 0)); }
std::string Win32Dialog::GetListText(int id, int index) {
    // The length is in wide characters, not counting the terminator. A bad index, including -1,
    // gives LB_ERR.
    const LRESULT length = SendItem(id, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) return {};
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    SendItem(id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    return GbkFromWide(buffer.data());
}

int Win32Dialog::GetListCurrent(int id) {
    const LRESULT current = SendItem(id, LB_GETCURSEL, 0, 0);
    // With no selection LB_GETCURSEL gives LB_ERR, which callers see as -1.
    return current == LB_ERR ? -1 : static_cast<int>(current);
}

void Win32Dialog::InsertTab(int id, int position, const std::string& text) {
    // Kept in a named, mutable string because pszText needs a non-const pointer that lasts through
    // the send.
    std::wstring wide = WideFromGbk(text);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = wide.data();
    SendItem(id, TCM_INSERTITEMW, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&item));
}
// -1 when no tab is selected.
int Win32Dialog::GetTabSelection(int id) { return static_cast<int>(SendItem(id, TCM_GETCURSEL, 0, 0)); }
void Win32Dialog::SetTabSelection(int id, int index) { SendItem(id, TCM_SETCURSEL, static_cast<WPARAM>(index), 0); }

// In screen coordinates, not relative to the dialog.
Rect Win32Dialog::GetItemScreenRect(int id) {
    RECT r{};
    ::GetWindowRect(Item(id), &r);
    return Rect{r.left, r.top, r.right, r.bottom};
}

Rect Win32Dialog::GetWindowRect() {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    return Rect{r.left, r.top, r.right, r.bottom};
}

// The flags are passed through unchanged, so the caller chooses which of position, size and
// z-order take effect.
void Win32Dialog::SetWindowPos(int x, int y, int cx, int cy, unsigned flags) {
    // No window to insert after: the move also brings the window to the top.
    ::SetWindowPos(hwnd_, nullptr, x, y, cx, cy, flags);
}

// The screen's logical DPI, which a system-aware program draws at (and which the
// dialog font was scaled by). Present since Windows 2000, unlike the per-window calls.
int Win32Dialog::GetDpi() {
    // A null window gets the DC of the whole screen, which must be released.
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // 0 or a missing DC falls back to kStandardDpi. At 150% scaling, for example, LOGPIXELSY reads
    // 144.
    return dpi > 0 ? dpi : kStandardDpi;
}

// Changes only the control's z-order among its siblings, without moving, resizing or activating
// it.
void Win32Dialog::BringItemToTop(int id) {
    ::SetWindowPos(Item(id), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// FALSE asks for the window's existing menu, so this is null only for a window that has none.
bool Win32Dialog::HasSystemMenu() { return GetSystemMenu(hwnd_, FALSE) != nullptr; }
void Win32Dialog::AppendSystemMenuSeparator() { AppendMenuW(GetSystemMenu(hwnd_, FALSE), MF_SEPARATOR, 0, nullptr); }
void Win32Dialog::AppendSystemMenuItem(int command, const std::string& text) {
    // Choosing the added item sends WM_SYSCOMMAND with this command, which reaches the handler as
    // a SysCommand event.
    AppendMenuW(GetSystemMenu(hwnd_, FALSE), MF_STRING, static_cast<UINT_PTR>(command), WideFromGbk(text).c_str());
}

void Win32Dialog::CheckSystemMenuItem(int command, bool checked) {
    CheckMenuItem(GetSystemMenu(hwnd_, FALSE), static_cast<UINT>(command),
                  MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void Win32Dialog::EnableSystemMenuItem(int command, bool enable) {
    EnableMenuItem(GetSystemMenu(hwnd_, FALSE), static_cast<UINT>(command),
                   MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

std::string Win32Dialog::LoadStringResource(int id) {
    const wchar_t* text = nullptr;
    // A buffer size of 0 makes LoadStringW return a read-only pointer into the resource and its
    // length. The text need not end in a null, so it is copied by length.
    const int length = LoadStringW(instance_, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
    // A missing string gives an empty result.
    if (length <= 0 || !text) return {};
    return GbkFromWide(std::wstring(text, static_cast<size_t>(length)));
}

IconHandle Win32Dialog::LoadIconResource(int id) {
    // Icons from LoadIconW are shared by the system and are not destroyed by the caller.
    return reinterpret_cast<IconHandle>(LoadIconW(instance_, MAKEINTRESOURCEW(id)));
}

void Win32Dialog::SetIcon(IconHandle icon, bool big) {
    SendMessageW(hwnd_, WM_SETICON, big ? ICON_BIG : ICON_SMALL, static_cast<LPARAM>(icon));
}

// Calling again with the same id replaces that timer's period. Each tick reaches the handler as a
// Timer event carrying the id.
void Win32Dialog::SetTimer(int timerId, unsigned periodMs) {
    ::SetTimer(hwnd_, static_cast<UINT_PTR>(timerId), periodMs, nullptr);
}

void Win32Dialog::KillTimer(int timerId) { ::KillTimer(hwnd_, static_cast<UINT_PTR>(timerId)); }

bool Win32Dialog::IsMinimised() { return IsIconic(hwnd_) != FALSE; }

// Meant for a Paint event: BeginPaint and EndPaint validate the update region, so WM_PAINT is not
// sent again at once.
void Win32Dialog::PaintIcon(IconHandle icon, const IconPlacement& place) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd_, &paint);
    // The dialog erases the background behind the icon before it is drawn.
    SendMessageW(hwnd_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const Size iconSize{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    RECT client{};
    GetClientRect(hwnd_, &client);
    // The caller's placement gets the client size and the icon size and returns the icon's
    // top-left corner. With a 36×36 client and a 32×32 icon, a centring placement returns (2, 2).
    const Point at = place(Size{client.right - client.left, client.bottom - client.top}, iconSize);
    DrawIcon(dc, at.x, at.y, reinterpret_cast<HICON>(icon));
    EndPaint(hwnd_, &paint);
}

void Win32Dialog::RunAboutBox() {
    // Owned by the main window, which stays disabled until the box closes. AboutProc needs no
    // state, hence 0.
    DialogBoxParamW(instance_, MAKEINTRESOURCEW(aboutTemplateId_), hwnd_, &AboutProc, 0);
}

// MB_DEFBUTTON2 makes No the default, so Enter alone declines.
bool Win32Dialog::AskYesNo(const std::string& title, const std::string& text) {
    // Owned by the window: the box's own modal loop dispatches the window's timer.
    return MessageBoxW(hwnd_, WideFromGbk(text).c_str(), WideFromGbk(title).c_str(),
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void Win32Dialog::FocusItem(int id) { SetFocus(Item(id)); }

// The caret goes to the end and the control scrolls it into view; replacing the
// text has already dropped any selection.
void Win32Dialog::ScrollItemToEnd(int id) {
    // Both ends of the selection set to the length give an empty selection at the end of the text.
    const LRESULT length = GetWindowTextLengthW(Item(id));
    SendItem(id, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendItem(id, EM_SCROLLCARET, 0, 0);
}

// The dialog closes after the current message returns, and RunModal then returns this result.
void Win32Dialog::EndDialog(int result) { ::EndDialog(hwnd_, result); }

}  // namespace torvik::win32
