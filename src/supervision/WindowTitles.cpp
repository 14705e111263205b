#include "supervision/WindowTitles.h"

#include <algorithm>

#include "app/GbkText.h"

namespace torvik {

std::vector<std::string> VisibleWindowTitles(WindowList& windows, const std::atomic<bool>* stop) {
    std::vector<WindowHandle> visible;
    windows.EnumTopLevel([&](WindowHandle w) {
        if (windows.Style(w) & kWindowStyleVisible) visible.push_back(w);
    });
    std::vector<std::string> titles;
    titles.reserve(visible.size());
    for (WindowHandle w : visible) {
        if (stop && *stop) break;
        std::string title;
        if (windows.Title(w, title)) titles.push_back(CutAtCharBoundary(title, kTitleLimit));
    }
    return titles;
}

bool ProgramIsAmong(const std::string& appName, const std::vector<std::string>& titles) {
    return std::find(titles.begin(), titles.end(), appName) != titles.end();
}

}  // namespace torvik
