// Prints the dialog base units of a dialog in the main window's font (9 pt
// "宋体", as the resource script names it) and the screen's DPI:
//
//   base-units 6x12
//   dpi 96
//
// The units come from MapDialogRect on a hidden dialog, so they are the ones the
// dialog manager itself lays the main window out with. Exit code 0, or 1 when no
// dialog could be made.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

INT_PTR CALLBACK IgnoreAll(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A template with no controls: DLGTEMPLATE, empty menu, class and title, then
// the point size and face name that DS_SETFONT asks for.
std::vector<WORD> FontOnlyTemplate(WORD pointSize, const wchar_t* face) {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* head = reinterpret_cast<DLGTEMPLATE*>(words.data());
    head->style = DS_SETFONT | WS_POPUP | WS_CAPTION;
    head->cx = 100;
    head->cy = 100;
    words.insert(words.end(), {0, 0, 0, pointSize});
    words.insert(words.end(), face, face + std::wcslen(face) + 1);
    return words;
}

}  // namespace

int main() {
    SetProcessDPIAware();  // report the screen's own DPI, not a virtualised 96
    std::vector<WORD> tmpl = FontOnlyTemplate(9, L"宋体");
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                             reinterpret_cast<DLGTEMPLATE*>(tmpl.data()), nullptr, &IgnoreAll, 0);
    if (!dialog) {
        std::fprintf(stderr, "dlgunits: no dialog (error %lu)\n", GetLastError());
        return 1;
    }
    RECT units{0, 0, 4, 8};  // one average character: 4 x 8 dialog units
    MapDialogRect(dialog, &units);
    DestroyWindow(dialog);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    std::printf("base-units %ldx%ld\ndpi %d\n", units.right, units.bottom, dpi);
    return 0;
}
