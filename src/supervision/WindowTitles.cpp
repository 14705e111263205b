#include "supervision/WindowTitles.h"

#include <algorithm>

#include "app/GbkText.h"

namespace torvik {

std::vector<std::string> VisibleWindowTitles(WindowList& windows, const std::atomic<bool>* stop,
                                             std::vector<bool>* hung) {
    std::vector<WindowHandle> visible;
    windows.EnumTopLevel([&](WindowHandle w) {
        if (windows.Style(w) & kWindowStyleVisible) visible.push_back(w);
    });
    std::vector<std::string> titles;
    titles.reserve(visible.size());
    for (WindowHandle w : visible) {
        if (stop && *stop) break;
        std::string title;
        if (!windows.Title(w, title)) continue;
        titles.push_back(CutAtCharBoundary(title, kTitleLimit));
        if (hung) hung->push_back(windows.IsHung(w));
    }
    return titles;
}

bool ProgramIsAmong(const std::string& appName, const std::vector<std::string>& titles) {
    return std::find(titles.begin(), titles.end(), appName) != titles.end();
}

bool ProgramIsHung(const std::string& appName, const std::vector<std::string>& titles, const std::vector<bool>& hung) {
    bool seen = false;
    for (std::size_t i = 0; i < titles.size() && i < hung.size(); ++i) {
        if (titles[i] != appName) continue;
        if (!hung[i]) return false;  // one window of the program still answers
        seen = true;
    }
    return seen;
}

}  // namespace torvik
